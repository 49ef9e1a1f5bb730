/*
 * Tests the cell readers on a one-row MemoryResultTable. TrimmedCellLength counts UTF-8 characters
 * after trimming white space at both ends; ReadCellText cuts a cell at a byte limit, backing off
 * so no multibyte character is split.
 */
#include "report/CellText.h"
#include "report/MemoryResultTable.h"

#include <gtest/gtest.h>

namespace {

// A table of one row whose subject cell holds subject.
struct SubjectTable {
    // Row 0 is created with an address, then its subject cell is set.
    explicit SubjectTable(const std::string& subject)
    {
        table.AppendRow("127.0.0.1");
        table.SetCell(0, ColumnSubject, subject);
    }
    MemoryResultTable table;
};

} // namespace

TEST(CellText, TrimmedLengthCountsCharactersBetweenWhiteSpace)
{
    struct Case {
        const char* subject;
        std::size_t expected;
    } cases[] = {
        {"", 0},
        {" \t\r\n ", 0},
        {"X", 1},
        {"  X\t", 1},
        {"ab", 2},
        {" Test Server ", 11},
        {"\xC3\xA9", 1},              // one character in two bytes
        {" \xC3\xA9t\xC3\xA9 ", 3},
        {"\xF0\x9F\x94\x92 lock", 6}, // four bytes, one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        EXPECT_EQ(TrimmedCellLength(SubjectTable(c.subject).table, 0, ColumnSubject), c.expected);
    }
}

TEST(CellText, ReadIsCutAtTheLimitWithoutSplittingACharacter)
{
    struct Case {
        const char* label;
        std::string cell;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"shorter than the limit", "abc", 5, "abc"},
        {"exactly the limit", "abcde", 5, "abcde"},
        {"cut at the limit", "abcdef", 5, "abcde"},
        {"cut inside a character", "abcd\xC3\xA9", 5, "abcd"},
        {"cut after a character", "abc\xC3\xA9x", 5, "abc\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ReadCellText(SubjectTable(c.cell).table, 0, ColumnSubject, c.limit), c.expected);
    }
    // Row 1 does not exist, so the read gives an empty string.
    EXPECT_EQ(ReadCellText(SubjectTable("abc").table, 1, ColumnSubject, 5), "");
}
