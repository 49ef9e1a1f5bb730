#pragma once

#include "report/ReportType.h"
#include "report/ResultLineWriter.h"

#include <string>

class ResultTable;

// The addresses a report links to and where its banner is shown from.
struct ReportSettings {
    std::string productWebPage;
    std::string makerProductPage;
    std::string makerWebSite;
    std::string makerSiteName;
    std::string bannerPath; // empty: the banner is not extracted
};

// DefaultReportSettings returns the addresses fixed at build time and the banner
// path in the user's cache folder.
ReportSettings DefaultReportSettings();

struct ReportResult {
    bool written = false;
    std::string failureText; // what the window shows when written is false
};

class ReportFile;

// ReportWriter writes the rows of a result table as an HTML, text or XML report,
// in UTF-8, in one pass from top to bottom, or the results the rows keep as JSON
// Lines or CSV in vantorel-scan's formats. Whatever a certificate's names hold,
// the reports stay well-formed and each cell stays on its line of the text
// report. It shows nothing: the caller shows the failure text.
class ReportWriter {
public:
    explicit ReportWriter(const ResultTable& table, ReportSettings settings = DefaultReportSettings());

    // Write writes every row as a report of the given type to path, creating the
    // file or replacing its contents.
    ReportResult Write(ReportType type, const std::string& path) const;

    // FailureText returns the message for a report of the given type that could
    // not be written.
    static const char* FailureText(ReportType type);

private:
    void WriteHtml(ReportFile& file) const;
    void WriteText(ReportFile& file) const;
    void WriteXml(ReportFile& file) const;
    void WriteLines(ReportFile& file, LineFormat format) const;

    const ResultTable& m_table;
    ReportSettings m_settings;
};
