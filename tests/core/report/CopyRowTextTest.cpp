/*
 * Tests CopyRowText, which builds one line from a row's address, subject and two date cells, each
 * after a label and joined by " ### ". Port and status cells never appear, empty cells keep their
 * labels, and cell text is copied byte for byte without escaping.
 */
#include "report/CopyRowText.h"
#include "report/MemoryResultTable.h"

#include <gtest/gtest.h>

TEST(CopyRowText, IsOneLineOfAddressSubjectAndDatesWithoutPortOrStatus)
{
    struct Case {
        const char* label;
        MemoryResultTable::Row row;
        std::string expected;
    } cases[] = {
        {"scanned row",
         {"192.0.2.10", "443", "Test Server", "01/31/2013", "01/31/2015", "This SSL certificate is VALID"},
         "Host: 192.0.2.10 ### Sub Name: Test Server ### Issue Date: 01/31/2013 ### Expiry Date: 01/31/2015"},
        {"failed row keeps its labels and the final blank",
         {"192.0.2.10", "636", "", "", "", "No SSL service running on this host"},
         "Host: 192.0.2.10 ### Sub Name:  ### Issue Date:  ### Expiry Date: "},
        {"cells are copied unchanged",
         {"127.0.0.1", "8443", "Pr\xC3\xBC" "fstelle & <Co> \"x\" 'y'", "12/01/2020", "12/01/2030", "expired"},
         "Host: 127.0.0.1 ### Sub Name: Pr\xC3\xBC" "fstelle & <Co> \"x\" 'y' ### Issue Date: 12/01/2020 ### "
         "Expiry Date: 12/01/2030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryResultTable table;
        // A row before the tested one makes it row 1, so the check shows the row index chooses the
        // row.
        table.AppendRow("127.0.0.2");
        const int row = table.AppendRow(c.row[ColumnAddress]);
        // Fills every column after the address, port through status, from the case row.
        for (int column = ColumnPort; column < ResultColumnCount; ++column)
            table.SetCell(row, column, c.row[column]);
        EXPECT_EQ(CopyRowText(table, row), c.expected);
    }
}

TEST(CopyRowText, LongestCellsAreCopiedWhole)
{
    // A subject of the longest length decoding writes fills no buffer of the copy.
    const std::string subject(511, 'S');
    MemoryResultTable table;
    table.AppendRow("127.0.0.1");
    table.SetCell(0, ColumnSubject, subject);
    // The empty date cells still leave both labels, and the line ends in the blank after the last
    // label.
    EXPECT_EQ(CopyRowText(table, 0), "Host: 127.0.0.1 ### Sub Name: " + subject + " ### Issue Date:  ### Expiry Date: ");
}
