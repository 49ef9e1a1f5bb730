#include "report/MemoryResultTable.h"
#include "report/ReportWriter.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using Row = MemoryResultTable::Row;

const std::string Valid = "This SSL certificate is VALID";

// Fixed addresses and an unreachable banner folder, so the golden files do not
// depend on the build settings or on where the tests run.
ReportSettings GoldenSettings()
{
    return {"https://vantorel.test/product/", "https://maker.test/vantorel/", "https://maker.test/", "maker.test",
            "/nonexistent-vantorel-cache/Vantorel_banner_6.0.bmp"};
}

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

std::string GoldenPath(const std::string& name, ReportType type)
{
    return std::string(VANTOREL_FIXTURES_DIR) + "/reports/" + name + ReportTypeExtension(type);
}

} // namespace

TEST(ReportWriter, WritesEachFormatByteForByte)
{
    const std::string folder = FreshTestFolder("golden");
    for (const GoldenCase& golden : GoldenCases) {
        MemoryResultTable table;
        Fill(table, golden.rows);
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
        EXPECT_EQ(ReportWriter::FailureText(c.type), c.text);
    }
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
        const std::size_t end = report.find(c.close, start + c.open.size());
        EXPECT_EQ(report.substr(start + c.open.size(), end - start - c.open.size()), subject.substr(0, c.kept));
    }
}

TEST(ReportWriter, PercentEncodesTheBannerPathInTheHtmlPage)
{
    MemoryResultTable table;
    ReportSettings settings = GoldenSettings();
    settings.bannerPath = "/nonexistent-vantorel-cache/a b\"c%d<e/banner.bmp";
    const ReportWriter writer(table, settings);
    const std::string path = FreshTestFolder("banner-url") + "report.html";

    ASSERT_TRUE(writer.Write(ReportType::Html, path).written);

    const std::string report = ReadFileBytes(path);
    EXPECT_NE(report.find("<img src=\"file:///nonexistent-vantorel-cache/a%20b%22c%25d%3Ce/banner.bmp\" style="),
              std::string::npos)
        << report;
}
