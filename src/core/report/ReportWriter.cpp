#include "report/ReportWriter.h"

#include "BuildSettings.h"
#include "report/CellText.h"
#include "report/ReportBanner.h"
#include "report/ResultLineWriter.h"
#include "report/ResultRow.h"
#include "report/ResultTable.h"
#include "scan/ScanResult.h"
#include "util/Utf8Text.h"

#include <cstdio>
#include <ctime>
#include <sstream>
#include <string_view>

// ReportFile writes in text mode: every "\n" is stored as CR LF, as the report
// format prescribes, so the files read the same everywhere. It remembers whether
// any write failed.
class ReportFile {
public:
    explicit ReportFile(const std::string& path) : m_stream(std::fopen(path.c_str(), "wb")) {}
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    ~ReportFile() { Close(); }

    bool IsOpen() const { return m_stream != nullptr; }

    void Write(std::string_view text)
    {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t lineEnd = text.find('\n', start);
            const std::string_view piece = text.substr(start, lineEnd - start);
            Put(piece.data(), piece.size());
            if (lineEnd == std::string_view::npos)
                break;
            Put("\r\n", 2);
            start = lineEnd + 1;
        }
    }

    // WriteAsIs writes text with its line ends as they are.
    void WriteAsIs(std::string_view text) { Put(text.data(), text.size()); }

    // Close returns true when every byte reached the file.
    bool Close()
    {
        if (!m_stream)
            return m_ok;
        m_ok = std::fclose(m_stream) == 0 && m_ok;
        m_stream = nullptr;
        return m_ok;
    }

private:
    void Put(const char* data, std::size_t size)
    {
        if (size > 0 && std::fwrite(data, 1, size, m_stream) != size)
            m_ok = false;
    }

    std::FILE* m_stream;
    bool m_ok = true;
};

namespace {

// The writers read a cell into a fixed buffer: 999 bytes for HTML, 9,999 for the
// others. The cut never splits a UTF-8 sequence.
constexpr std::size_t HtmlCellLimit = 999;
constexpr std::size_t TextCellLimit = 9999;

// A certificate's names are whatever the server sent. Before a cell goes into a
// report it becomes well-formed UTF-8, and the control characters the format
// cannot hold become U+FFFD; escaping follows.
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

enum class LineBreaks { Keep, Replace };

// Length of the character at text[at] when it must be replaced, 0 when it stays.
// text is well-formed UTF-8, so a C2 lead is followed by a continuation byte.
std::size_t UnwantedLength(std::string_view text, std::size_t at, LineBreaks breaks)
{
    const std::string_view rest = text.substr(at);
    const auto byte = static_cast<unsigned char>(rest[0]);
    if (byte == '\t')
        return 0;
    if (byte == '\n' || byte == '\r')
        return breaks == LineBreaks::Replace ? 1 : 0;
    if (byte < 0x20 || byte == 0x7F)
        return 1;
    if (byte == 0xC2 && static_cast<unsigned char>(rest[1]) <= 0x9F)
        return 2; // U+0080 to U+009F
    if (breaks == LineBreaks::Replace && (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")))
        return 3; // the line and paragraph separators
    return 0;
}

std::string CleanedCell(std::string_view cell, LineBreaks breaks)
{
    const std::string text = ValidUtf8(cell);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t unwanted = UnwantedLength(text, at, breaks);
        if (unwanted > 0) {
            out += ReplacementCharacter;
            at += unwanted;
        } else if (text[at] == '\r') {
            // A CR LF or lone CR goes in as LF, which the file writes as CR LF:
            // what an XML parser reads, where CR CR LF would read as two breaks.
            out += '\n';
            at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        } else {
            out += text[at++];
        }
    }
    return out;
}

// MarkupCell keeps TAB and the line breaks, the only control characters XML 1.0
// allows; the C1 controls it discourages go as well.
std::string MarkupCell(const ResultTable& table, int row, int column, std::size_t limit)
{
    return CleanedCell(ReadCellText(table, row, column, limit), LineBreaks::Keep);
}

// OneLineCell keeps only TAB, so that a cell never starts a new line of the text
// report. U+FFFD rather than a blank shows the reader that the name held a break.
std::string OneLineCell(const ResultTable& table, int row, int column)
{
    return CleanedCell(ReadCellText(table, row, column, TextCellLimit), LineBreaks::Replace);
}

std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// A path as it goes into a file:// URL: every byte but the unreserved characters
// and '/' is percent-encoded, so blanks, quotes and '%' in it cannot change the URL.
std::string PercentEncodedPath(const std::string& path)
{
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII only, whatever the locale says of the bytes above it.
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += HexDigits[byte >> 4];
            out += HexDigits[byte & 0x0F];
        }
    }
    return out;
}

constexpr std::string_view HtmlHead =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
    "<head> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"
    "<title>SSL Certificate Scanner Report by Vantorel</title>"
    "<style> table { border-collapse:collapse; table-layout:auto; }"
    "th { font-family:\"Times New Roman\", Times, serif; font-size:medium;color:white;"
    "background-color:#222222; border:1px solid #666; }"
    "td { font-family:Verdana; font-size:10px;font-weight:bold; height:25px; border:1px solid  #bbb; }"
    "tr.firstrow { background-color:#ECECFF; color:red}"
    "tr.secondrrow { background-color:#FAFAFF; color:red}"
    "tr { background-color:#FAFAFF; color:red;  }"
    ".footer { font-family:verdana; font-size:12px; color:black; }"
    "</style> </head>"
    "<body style=\"width:98%\">";

constexpr std::string_view HtmlTableHead =
    "<center><h1 style='color:black;text-shadow: 1px 1px 2px #C0C0C0;font-family: Arial;'>"
    "SSL Certificate Scanner Report</h1> </center>"
    "<br><p class=\"footer\" style=\"color:blue\"> <b> "
    "<table cellpadding=4 cellspacing=4 width=100%> <tr style=\"height:35px\"> "
    "<th style=\"width:20%;\">Host IP Address</th> <th style=\"width:80\">Port</th>  "
    "<th style=\"width:20%\">Cert Subject Name</th>  <th style=\"width:100\">Issue Date</th>   "
    "<th style=\"width:100\">Expiry Date</th>  <th style=\"width:25%\">Status</th> </tr> ";

// The text report's labels and the XML report's elements, by column.
constexpr std::string_view TextLabels[ResultColumnCount] = {
    "\n SSL Host Address: ", "\n SSL Port: ",         "\n Cert Subject Name: ",
    "\n Cert Issue Date: ",  "\n Cert Expiry Date: ", "\n Cert Status: ",
};
constexpr std::string_view XmlElements[ResultColumnCount] = {
    "ssl_host_address", "ssl_port", "cert_subname", "cert_issue_date", "cert_expiry_date", "cert_status",
};

} // namespace

ReportSettings DefaultReportSettings()
{
    return {ProductWebPage, MakerProductPage, MakerWebSite, MakerSiteName, ReportBannerPath()};
}

ReportWriter::ReportWriter(const ResultTable& table, ReportSettings settings)
    : m_table(table), m_settings(std::move(settings))
{
}

const char* ReportWriter::FailureText(ReportType type)
{
    if (type == ReportType::Html)
        return "Failed to create file for saving ssl scan report.\n"
               "Make sure you have specified valid file path.";
    return "Failed to create file for saving the SSL Certificate list.\n"
           "Make sure you have specified valid file path.";
}

ReportResult ReportWriter::Write(ReportType type, const std::string& path) const
{
    ReportFile file(path);
    if (!file.IsOpen())
        return {false, FailureText(type)};

    switch (type) {
    case ReportType::Html:
        WriteHtml(file);
        break;
    case ReportType::Text:
        WriteText(file);
        break;
    case ReportType::Xml:
        WriteXml(file);
        break;
    case ReportType::Jsonl:
        WriteLines(file, LineFormat::Jsonl);
        break;
    case ReportType::Csv:
        WriteLines(file, LineFormat::Csv);
        break;
    }
    // A report cut short by a full disk is a failure, not a finished report.
    if (!file.Close())
        return {false, FailureText(type)};
    return {true, {}};
}

void ReportWriter::WriteHtml(ReportFile& file) const
{
    // The page shows the banner from the cache folder; without it the page still stands.
    if (!m_settings.bannerPath.empty())
        ExtractReportBanner(m_settings.bannerPath);

    file.Write(HtmlHead);
    file.Write("<a style='border:0px;' href=\"" + m_settings.productWebPage + "\" target='_blank'> <img src=\"file://"
               + Escaped(PercentEncodedPath(m_settings.bannerPath)) + "\" style='border:0px;' width='100%' ></a><br>");
    file.Write(HtmlTableHead);
    for (int row = 0; row < m_table.RowCount(); ++row) {
        std::string block = row % 2 == 0 ? "<tr class=\"firstrow\">" : "<tr class=\"secondrow\">";
        for (int column = 0; column < ResultColumnCount; ++column)
            block += "<td>" + Escaped(MarkupCell(m_table, row, column, HtmlCellLimit)) + "</td>";
        file.Write(block + "</tr>");
    }
    file.Write("</table> <br/><br/><br/>");
    file.Write(std::string("<hr/><div class=\"footer\"> Report generated by <b>'Vantorel'</b> Application (version ")
               + VersionText + ") from ");
    file.Write("<a href=\"" + m_settings.productWebPage + "\">" + m_settings.makerSiteName + ".</a> </div> ");
    file.Write(" <br/> </body> </html> ");
}

void ReportWriter::WriteText(ReportFile& file) const
{
    file.Write("\n" + std::string(42, ' ') + "SSL Certificate Scanner Report");
    file.Write("\n\n" + std::string(15, ' ') + "(For latest version visit " + m_settings.makerProductPage + ")");
    file.Write("\n\n");
    for (int row = 0; row < m_table.RowCount(); ++row) {
        for (int column = 0; column < ResultColumnCount; ++column) {
            file.Write(TextLabels[column]);
            file.Write(OneLineCell(m_table, row, column));
        }
        file.Write("\n" + std::string(38, '-') + "\n");
    }
    file.Write("\n\n\n" + std::string(33, '_'));
    file.Write("\n Produced by Vantorel from " + m_settings.makerWebSite + "\n\n\n");
}

void ReportWriter::WriteXml(ReportFile& file) const
{
    file.Write("<?xml version='1.0' encoding='UTF-8'?>");
    file.Write("\n<!-- SSL Certificate Scanner Report generated by Vantorel -->");
    file.Write("\n<!-- For latest version visit " + m_settings.makerProductPage + " -->");
    file.Write("\n<ssl_cert_list>");
    for (int row = 0; row < m_table.RowCount(); ++row) {
        file.Write("\n\n<ssl_certificate>");
        for (int column = 0; column < ResultColumnCount; ++column) {
            const std::string element(XmlElements[column]);
            file.Write("\n   <" + element + ">" + Escaped(MarkupCell(m_table, row, column, TextCellLimit)) + "</"
                       + element + ">");
        }
        file.Write("\n</ssl_certificate>");
    }
    file.Write("\n\n</ssl_cert_list>");
}

void ReportWriter::WriteLines(ReportFile& file, LineFormat format) const
{
    const std::unique_ptr<ResultLineWriter> writer = MakeResultLineWriter(format);
    const std::time_t now = std::time(nullptr);
    std::ostringstream lines;
    writer->Begin(lines);
    for (int row = 0; row < m_table.RowCount(); ++row) {
        // A row keeps no result only while it scans, and then there is nothing to tell.
        if (const std::shared_ptr<const ScanResult> result = m_table.Result(row))
            writer->Write(TargetText(result->target), *result, now, lines);
    }
    file.WriteAsIs(lines.view());
}
