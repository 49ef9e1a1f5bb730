/*
 * Checks how ReportFilePath builds the saved file's name from the path a user chose and the report
 * type. The text after the last dot of the final path component is replaced by the type's
 * extension, or the extension is added when that component has no dot; dots in folder names are
 * left alone.
 */
#include "report/ReportFilePath.h"

#include <gtest/gtest.h>

TEST(ReportFilePath, TheChosenTypesExtensionReplacesTheLastOne)
{
    struct Case {
        const char* chosen;
        ReportType type;
        const char* expected;
    } cases[] = {
        {"/home/user/list.xml", ReportType::Text, "/home/user/list.txt"},
        {"/home/user/list.xml", ReportType::Html, "/home/user/list.html"},
        {"/home/user/report.html", ReportType::Xml, "/home/user/report.xml"},
        {"/home/user/report.txt", ReportType::Text, "/home/user/report.txt"},
        {"/home/user/SSLScannerReport", ReportType::Html, "/home/user/SSLScannerReport.html"},
        {"/home/user/my.report.final.txt", ReportType::Xml, "/home/user/my.report.final.xml"},
        {"/home/user/scan.v2/notes", ReportType::Text, "/home/user/scan.v2/notes.txt"},
        {"/home/user/scan results/week 12.html", ReportType::Text, "/home/user/scan results/week 12.txt"},
        {"/home/user/report.", ReportType::Html, "/home/user/report.html"},
    };
    // A trailing dot counts as an empty extension, so "report." becomes report.html and not
    // report..html.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ReportFilePath(c.chosen, c.type), c.expected);
    }
}
