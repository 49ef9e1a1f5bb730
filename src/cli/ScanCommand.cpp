#include "ScanCommand.h"

#include "cert/CertificateDecoding.h"
#include "scan/HostRules.h"
#include "scan/ScanHost.h"
#include "report/MemoryResultTable.h"
#include "report/ReportWriter.h"
#include "report/ResultRow.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace {

constexpr const char* HelpText =
    "Usage: vantorel-scan [--port TEXT] [--ldaps] [--classic-only] [--report FILE] HOST_TEXT...\n"
    "\n"
    "Tells which TLS certificate each host presents and whether it is valid now.\n"
    "Each HOST_TEXT is a host name or a dotted IPv4 address; blanks around it are\n"
    "ignored. Each host gets one line when its scan ends, with six fields separated\n"
    "by tabs: address, port, subject name, issue date, expiry date (month/day/year,\n"
    "UTC) and status. A host text that is refused gets its message on standard error\n"
    "instead, and the scan goes on with the next host.\n"
    "\n"
    "Options:\n"
    "  --port TEXT    the port, read as a decimal number; no number or 0 gives 443\n"
    "  --ldaps        scan the LDAPS port 636 unless --port is given\n"
    "  --classic-only ask with the classic TLS 1.0 hello only; without it, a host that\n"
    "                 refuses that hello is asked once more as today's clients ask\n"
    "  --report FILE  after the scans, write all rows as a report in the format that\n"
    "                 FILE's extension names (.html, .txt or .xml) and print its path\n"
    "  --help         show this text\n"
    "  --             what follows are host texts, even when they begin with -\n"
    "\n"
    "Exit status:\n"
    "  0  every host gave a row with the status \"This SSL certificate is VALID\"\n"
    "  1  some row has another status\n"
    "  2  some host text or option was refused (this wins over 1)\n"
    "  3  the report could not be written (this wins over 1 and 2)\n";

struct ScanRequest {
    std::optional<std::string> portText;
    bool ldaps = false;
    bool help = false;
    ScanOptions options;
    std::optional<std::string> reportPath;
    std::vector<std::string> hostTexts;
};

// ParseArguments reads the options and host texts; false when an option is refused.
bool ParseArguments(const std::vector<std::string>& arguments, ScanRequest& request, std::ostream& err)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            request.hostTexts.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--ldaps") {
            request.ldaps = true;
        } else if (argument == "--classic-only") {
            request.options.classicOnly = true;
        } else if (argument == "--port" && i + 1 < arguments.size()) {
            request.portText = arguments[++i];
        } else if (argument.rfind("--port=", 0) == 0) {
            request.portText = argument.substr(7);
        } else if (argument == "--report" && i + 1 < arguments.size()) {
            request.reportPath = arguments[++i];
        } else if (argument.rfind("--report=", 0) == 0) {
            request.reportPath = argument.substr(9);
        } else {
            err << (argument == "--port" || argument == "--report"
                        ? "vantorel-scan: " + argument + " needs a value\n"
                        : "vantorel-scan: unknown option " + argument + "\n");
            return false;
        }
    }
    if (request.reportPath && !ReportTypeForPath(*request.reportPath)) {
        err << "vantorel-scan: the report file must end in .html, .txt or .xml\n";
        return false;
    }
    if (!request.help && request.hostTexts.empty()) {
        err << "vantorel-scan: no host given\n";
        return false;
    }
    return true;
}

// PrintableCell keeps a row on one line of six fields: a tab, line break or
// other control character that a certificate brings is shown as a space.
std::string PrintableCell(std::string text)
{
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return text;
}

void PrintRow(const ResultRow& row, std::ostream& out)
{
    for (int column = 0; column < ResultColumnCount; ++column)
        out << (column > 0 ? "\t" : "") << PrintableCell(row[column]);
    out << std::endl;
}

// WriteReport writes every row as the report that the path's extension names and
// prints the file's absolute path; on failure it prints the writer's message.
bool WriteReport(const MemoryResultTable& table, const std::string& path, std::ostream& out, std::ostream& err)
{
    const ReportResult result = ReportWriter(table).Write(*ReportTypeForPath(path), path);
    if (!result.written) {
        err << result.failureText << std::endl;
        return false;
    }
    std::error_code ignored;
    out << std::filesystem::absolute(path, ignored).string() << std::endl;
    return true;
}

} // namespace

int RunScanCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    ScanRequest request;
    if (!ParseArguments(arguments, request, err)) {
        err << "Try 'vantorel-scan --help'.\n";
        return ScanRefused;
    }
    if (request.help) {
        out << HelpText;
        return ScanAllValid;
    }
    const int port = ReadPortText(request.portText.value_or(request.ldaps ? "636" : "443"));
    MemoryResultTable table;
    // vantorel-scan ends only when every scan has ended; nothing requests a stop.
    const ScanStop stop;
    bool refused = false;
    bool allValid = true;
    for (const std::string& hostText : request.hostTexts) {
        ScanTarget target;
        const HostTextError error = ReadHostText(hostText, target);
        if (error != HostTextError::None) {
            // Among many host texts, the message must say which one it refuses.
            err << '"' << hostText << "\": " << HostTextErrorMessage(error) << std::endl;
            refused = true;
            continue;
        }
        target.port = port;
        const ResultRow row = FinishedRow(ScanHost(target, request.options, stop));
        table.AppendRow(row);
        PrintRow(row, out);
        allValid = allValid && row[ColumnStatus] == StatusValid;
    }
    if (request.reportPath && !WriteReport(table, *request.reportPath, out, err))
        return ScanReportFailed;
    if (refused)
        return ScanRefused;
    return allValid ? ScanAllValid : ScanNotAllValid;
}
