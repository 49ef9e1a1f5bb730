/*
 * Drives ReportWriter over an in-memory result table and checks the files it writes. Each of the
 * HTML, text and XML formats is compared with a golden file. The tests also cover the failure text
 * when a file cannot be made or filled, the cutting of overlong cells at a character boundary, and
 * the percent-encoding of the banner path. A last test shows that no subject text can break a
 * report. Fill turns rows of cell strings into a MemoryResultTable, and GoldenSettings pins every
 * address; the hostile-subject test reads XML back through python3's expat parser and scans every
 * report with RawControls.
 */
#include "report/MemoryResultTable.h"
#include "report/ReportWriter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

using Row = MemoryResultTable::Row;

// Status text of a valid certificate, shared by most rows.
const std::string Valid = "This SSL certificate is VALID";

// Fixed addresses and an unreachable banner folder, so the golden files do not
// depend on the build settings or on where the tests run.
ReportSettings GoldenSettings()
{
    return {"https://vantorel.test/product/", "https://maker.test/vantorel/", "https://maker.test/", "maker.test",
            "/nonexistent-vantorel-cache/Vantorel_banner_6.0.bmp"};
}

// AppendRow takes the address and returns the new row's index; the cells from ColumnPort up to
// ResultColumnCount are then set one by one, so each Row must hold a value for every column index.
void Fill(MemoryResultTable& table, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        const int index = table.AppendRow(row[ColumnAddress]);
        for (int column = ColumnPort; column < ResultColumnCount; ++column)
            table.SetCell(index, column, row[column]);
    }
}

struct GoldenCase {
    const char* name;
    std::vector<Row> rows;
};

// Each case's name picks both the output file and the golden files, one per report type;
// escaped-subject carries the characters markup has to escape.
const GoldenCase GoldenCases[] = {
    {"empty", {}},
    {"one-row", {{"127.0.0.1", "443", "vantorel.test", "01/15/2024", "01/14/2034", Valid}}},
    {"three-rows",
     {{"127.0.0.1", "443", "vantorel.test", "01/15/2024", "01/14/2034", Valid},
      {"127.0.0.2", "636", "ldap.vantorel.test", "03/01/2020", "03/01/2021", "This SSL certificate is EXPIRED"},
      {"127.0.0.3", "8443", "\xC3\x9Cn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9 Pr\xC3\xBC" "fstelle", "06/30/2023",
       "06/29/2026", Valid}}},
    {"failed-row", {{"127.0.0.1", "9", "", "", "", "No SSL service running on this host"}}},
    {"escaped-subject",
     {{"127.0.0.1", "443", "Tom & Jerry <QA> \"Lab\" 'B'", "01/15/2024", "01/14/2034", Valid}}},
};

const ReportType AllTypes[] = {ReportType::Html, ReportType::Text, ReportType::Xml};

// For example, "empty" with ReportType::Xml gives the fixtures folder plus /reports/empty.xml.
std::string GoldenPath(const std::string& name, ReportType type)
{
    return std::string(VANTOREL_FIXTURES_DIR) + "/reports/" + name + ReportTypeExtension(type);
}

// ParsedXmlSubject parses an XML report with python3's strict (expat) parser and
// returns the text of its first subject element; nothing when it is not well-formed.
std::optional<std::string> ParsedXmlSubject(const std::string& path)
{
    // The path is the script's single argument, inside single quotes, and stderr is merged into
    // the pipe so that a parser error reaches the failure message.
    const std::string command =
        "python3 -c 'import sys, xml.dom.minidom as dom;"
        " element = dom.parse(sys.argv[1]).getElementsByTagName(\"cert_subname\")[0];"
        " sys.stdout.buffer.write(\"\".join(node.data for node in element.childNodes).encode())' '"
        + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char chunk[4096];
    // Reads until fread returns 0, appending only the bytes each read gave.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    // A nonzero close status means the script failed, for example on a report expat rejects; the
    // captured output goes into the failure.
    if (pclose(pipe) != 0) {
        ADD_FAILURE() << output;
        return std::nullopt;
    }
    return output;
}

// RawControls returns the control characters (C0 but TAB, LF and CR; DEL; C1)
// that a report holds as they are, each as its code point in hex.
std::string RawControls(const std::string& report)
{
    std::string found;
    char hex[8];
    for (std::size_t at = 0; at < report.size(); ++at) {
        const auto byte = static_cast<unsigned char>(report[at]);
        // The following byte, or 0 at the end, so a trailing 0xC2 on its own is never counted.
        const auto next = at + 1 < report.size() ? static_cast<unsigned char>(report[at + 1]) : 0;
        // C0 controls other than TAB, LF and CR, and DEL, are single bytes and are reported as
        // their own value.
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
            std::snprintf(hex, sizeof hex, "%02X ", byte);
            found += hex;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(hex, sizeof hex, "%02X ", next);
            found += hex;
        }
    }
    return found;
}

// TextSubjectLine returns the text report's subject line without its CR LF.
std::string TextSubjectLine(const std::string& report)
{
    const std::string label = " Cert Subject Name: ";
    const std::size_t start = report.find(label);
    if (start == std::string::npos)
        return {};
    // The length runs from the label's end to the next CR LF after it; with no CR LF the length
    // wraps to a huge value, which substr clamps to the rest of the report.
    return report.substr(start + label.size(), report.find("\r\n", start) - start - label.size());
}

} // namespace

TEST(ReportWriter, WritesEachFormatByteForByte)
{
    const std::string folder = FreshTestFolder("golden");
    for (const GoldenCase& golden : GoldenCases) {
        MemoryResultTable table;
        Fill(table, golden.rows);
        // One writer per table writes all three types.
        const ReportWriter writer(table, GoldenSettings());
        for (ReportType type : AllTypes) {
            const std::string path = folder + golden.name + ReportTypeExtension(type);
            SCOPED_TRACE(path);
            // A file already there is replaced without a trace of its old contents.
            WriteFileBytes(path, std::string(5000, 'x'));

            const ReportResult result = writer.Write(type, path);

            EXPECT_TRUE(result.written);
            EXPECT_EQ(result.failureText, "");
            const std::string expected = ReadFileBytes(GoldenPath(golden.name, type));
            // Stops an empty golden file from matching an empty report.
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(ReadFileBytes(path), expected);
        }
    }
}

TEST(ReportWriter, ReportsTheWritersFailureTextWhenTheFileCannotBeMadeOrFilled)
{
    const std::string htmlText =
        "Failed to create file for saving ssl scan report.\nMake sure you have specified valid file path.";
    const std::string listText =
        "Failed to create file for saving the SSL Certificate list.\nMake sure you have specified valid file path.";
    struct Case {
        const char* path;
        ReportType type;
        // Refers to htmlText or listText, which outlive the cases array.
        const std::string& text;
    } cases[] = {
        {"/nonexistent-vantorel-folder/report.html", ReportType::Html, htmlText},
        {"/nonexistent-vantorel-folder/report.txt", ReportType::Text, listText},
        {"/nonexistent-vantorel-folder/report.xml", ReportType::Xml, listText},
        // Opens, but every write fails: a report cut short is not reported as written.
        {"/dev/full", ReportType::Html, htmlText},
        {"/dev/full", ReportType::Text, listText},
        {"/dev/full", ReportType::Xml, listText},
    };
    MemoryResultTable table;
    Fill(table, GoldenCases[1].rows);
    const ReportWriter writer(table, GoldenSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ReportTypeExtension(c.type));
        const ReportResult result = writer.Write(c.type, c.path);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(result.failureText, c.text);
        // The static FailureText gives the same text per type: HTML has its own message, while
        // text and XML share the list message.
        EXPECT_EQ(ReportWriter::FailureText(c.type), c.text);
    }
    // A failed open must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-vantorel-folder"));
}

TEST(ReportWriter, CutsLongCellsAtTheWritersBufferWithoutSplittingACharacter)
{
    // The e-acute straddles the HTML writer's 999-byte limit, so it goes whole.
    const std::string subject = std::string(998, 'a') + "\xC3\xA9" + std::string(10100, 'b');
    MemoryResultTable table;
    Fill(table, {{"127.0.0.1", "443", subject, "", "", ""}});
    const ReportWriter writer(table, GoldenSettings());
    struct Case {
        ReportType type;
        std::string open;
        std::string close;
        // Bytes of the subject that reach the file. HTML keeps 998, because the two-byte character
        // would take bytes 999 and 1000. Text and XML keep 9999, whose cut falls among the b's:
        // 998 + 2 + 8999.
        std::size_t kept;
    } cases[] = {
        {ReportType::Html, "<td>443</td><td>", "</td>", 998},
        {ReportType::Text, "Cert Subject Name: ", "\r\n", 9999},
        {ReportType::Xml, "<cert_subname>", "</cert_subname>", 9999},
    };
    const std::string folder = FreshTestFolder("long-cells");
    for (const Case& c : cases) {
        SCOPED_TRACE(ReportTypeExtension(c.type));
        const std::string path = folder + "report" + ReportTypeExtension(c.type);
        ASSERT_TRUE(writer.Write(c.type, path).written);
        const std::string report = ReadFileBytes(path);
        const std::size_t start = report.find(c.open);
        ASSERT_NE(start, std::string::npos);
        // The closing marker is sought after the opening one, since an HTML row holds several
        // </td>.
        const std::size_t end = report.find(c.close, start + c.open.size());
        EXPECT_EQ(report.substr(start + c.open.size(), end - start - c.open.size()), subject.substr(0, c.kept));
    }
}

TEST(ReportWriter, PercentEncodesTheBannerPathInTheHtmlPage)
{
    MemoryResultTable table;
    ReportSettings settings = GoldenSettings();
    // Holds a space, a double quote, a percent sign and a less-than, each of which must be
    // encoded, while the slashes stay.
    settings.bannerPath = "/nonexistent-vantorel-cache/a b\"c%d<e/banner.bmp";
    const ReportWriter writer(table, settings);
    const std::string path = FreshTestFolder("banner-url") + "report.html";

    ASSERT_TRUE(writer.Write(ReportType::Html, path).written);

    const std::string report = ReadFileBytes(path);
    // %20, %22, %25 and %3C stand for those four characters in order, and the URL's closing quote
    // is followed by the image's style attribute.
    EXPECT_NE(report.find("<img src=\"file:///nonexistent-vantorel-cache/a%20b%22c%25d%3Ce/banner.bmp\" style="),
              std::string::npos)
        << report;
}

TEST(ReportWriter, KeepsReportsWellFormedWhateverTheSubjectHolds)
{
    const std::string mark = "\xEF\xBF\xBD"; // U+FFFD
    // The cases cover C0 and C1 controls, line breaks, tab, Unicode line and paragraph separators,
    // and invalid UTF-8. Tab survives in every format, and the separators survive only in XML.
    struct Case {
        const char* label;
        std::string subject;
        std::string markup;  // the subject as the XML report's parser reads it
        std::string oneLine; // the subject on its line of the text report
    } cases[] = {
        {"C0 control, CR LF and a less-than", "a\x01" "b\r\nc<d", "a" + mark + "b\nc<d",
         "a" + mark + "b" + mark + mark + "c<d"},
        {"lone CR and lone LF", "a\rb\nc", "a\nb\nc", "a" + mark + "b" + mark + "c"},
        {"tab", "a\tb", "a\tb", "a\tb"},
        {"NUL, escape and DEL", std::string("a\0b\x1B[31mc\x7F", 10), "a" + mark + "b" + mark + "[31mc" + mark,
         "a" + mark + "b" + mark + "[31mc" + mark},
        {"vertical tab and form feed", "a\vb\fc", "a" + mark + "b" + mark + "c", "a" + mark + "b" + mark + "c"},
        {"C1 controls: NEL, U+0080, U+009F", "a\xC2\x85" "b\xC2\x80\xC2\x9F" "c\xC2\xA0",
         "a" + mark + "b" + mark + mark + "c\xC2\xA0", "a" + mark + "b" + mark + mark + "c\xC2\xA0"},
        {"line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c",
         "a" + mark + "b" + mark + "c"},
        {"bytes that are no UTF-8", "a\xFF" "b\xC3", "a" + mark + "b" + mark, "a" + mark + "b" + mark},
    };
    const std::string folder = FreshTestFolder("hostile-subject");
    // Writes a one-row report of the given subject and type and returns its path; each type reuses
    // one path, so every call overwrites the last.
    const auto report = [&](const std::string& subject, ReportType type) {
        MemoryResultTable table;
        Fill(table, {{"127.0.0.1", "443", subject, "01/15/2024", "01/14/2034", Valid}});
        const std::string path = folder + "report" + ReportTypeExtension(type);
        EXPECT_TRUE(ReportWriter(table, GoldenSettings()).Write(type, path).written);
        return path;
    };
    // A report with a harmless subject gives the CR and LF counts a text report must keep,
    // whatever its subject.
    const std::string plainText = ReadFileBytes(report("vantorel.test", ReportType::Text));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string xmlPath = report(c.subject, ReportType::Xml);
        // CR LF and a lone CR come back as LF, since an XML parser normalises line ends; the other
        // controls come back as U+FFFD.
        EXPECT_EQ(ParsedXmlSubject(xmlPath), c.markup);
        EXPECT_EQ(RawControls(ReadFileBytes(xmlPath)), "");

        const std::string html = ReadFileBytes(report(c.subject, ReportType::Html));
        // The HTML report is only checked for raw control characters, not for how it shows the
        // subject.
        EXPECT_EQ(RawControls(html), "");

        const std::string text = ReadFileBytes(report(c.subject, ReportType::Text));
        EXPECT_EQ(RawControls(text), "");
        // Equal counts of LF and CR show that the subject added no line to the text report.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(plainText.begin(), plainText.end(), '\n'));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), std::count(plainText.begin(), plainText.end(), '\r'));
        EXPECT_EQ(TextSubjectLine(text), c.oneLine);
    }
}
