/*
 * Checks that ReportTypeForPath looks only at the last extension of the final path component and
 * matches .html, .txt and .xml case-sensitively. It finds no type for other extensions, for no
 * extension, for a bare dotted name or for an empty path; ReportTypeExtension gives each type's
 * extension with its dot.
 */
#include "report/ReportType.h"

#include <gtest/gtest.h>

TEST(ReportType, IsNamedByTheLastExtensionOfThePath)
{
    struct Case {
        const char* path;
        std::optional<ReportType> expected;
    } cases[] = {
        {"report.html", ReportType::Html},
        {"/home/user/scan results/report.txt", ReportType::Text},
        {"list.v2.xml", ReportType::Xml},
        {"report.xml.txt", ReportType::Text},
        {"report.htm", std::nullopt},
        {"report.HTML", std::nullopt},
        {"report", std::nullopt},
        {"folder.html/report", std::nullopt},
        {".html", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReportTypeForPath(c.path), c.expected);
    }
    EXPECT_STREQ(ReportTypeExtension(ReportType::Html), ".html");
    EXPECT_STREQ(ReportTypeExtension(ReportType::Text), ".txt");
    EXPECT_STREQ(ReportTypeExtension(ReportType::Xml), ".xml");
}
