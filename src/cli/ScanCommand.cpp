#include "cli/ScanCommand.h"

#include "probe/CertificateDecoding.h"
#include "probe/HostRules.h"
#include "probe/HostScan.h"
#include "results/MemoryResultTable.h"

#include <atomic>
#include <optional>
#include <ostream>

namespace {

constexpr const char* HelpText =
    "Usage: vantorel-scan [--port TEXT] [--ldaps] HOST_TEXT...\n"
    "\n"
    "Tells which TLS certificate each host presents and whether it is valid now.\n"
    "Each HOST_TEXT is a host name or a dotted IPv4 address; blanks around it are\n"
    "ignored. Each host gets one line when its scan ends, with six fields separated\n"
    "by tabs: address, port, subject name, issue date, expiry date (month/day/year,\n"
    "UTC) and status. A host text that is refused gets its message on standard error\n"
    "instead, and the scan goes on with the next host.\n"
    "\n"
    "Options:\n"
    "  --port TEXT  the port, read as a decimal number; no number or 0 gives 443\n"
    "  --ldaps      scan the LDAPS port 636 unless --port is given\n"
    "  --help       show this text\n"
    "  --           what follows are host texts, even when they begin with -\n"
    "\n"
    "Exit status:\n"
    "  0  every host gave a row with the status \"This SSL certificate is VALID\"\n"
    "  1  some row has another status\n"
    "  2  some host text or option was refused (this wins over 1)\n";

struct ScanRequest {
    std::optional<std::string> portText;
    bool ldaps = false;
    bool help = false;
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
        } else if (argument == "--port" && i + 1 < arguments.size()) {
            request.portText = arguments[++i];
        } else if (argument.rfind("--port=", 0) == 0) {
            request.portText = argument.substr(7);
        } else {
            err << (argument == "--port" ? "vantorel-scan: --port needs a value\n"
                                         : "vantorel-scan: unknown option " + argument + "\n");
            return false;
        }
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

void PrintRow(const MemoryResultTable::Row& row, std::ostream& out)
{
    for (int column = 0; column < ResultColumnCount; ++column)
        out << (column > 0 ? "\t" : "") << PrintableCell(row[column]);
    out << std::endl;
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
    const std::atomic<int> stopScan{0};
    bool refused = false;
    bool allValid = true;
    for (const std::string& hostText : request.hostTexts) {
        ScanTarget target;
        const HostTextError error = ReadHostText(hostText, target);
        if (error != HostTextError::None) {
            err << HostTextErrorMessage(error) << std::endl;
            refused = true;
            continue;
        }
        target.port = port;
        const int row = ScanHost(table, target, stopScan);
        PrintRow(table.RowAt(row), out);
        allValid = allValid && table.Cell(row, ColumnStatus) == StatusValid;
    }
    if (refused)
        return ScanRefused;
    return allValid ? ScanAllValid : ScanNotAllValid;
}
