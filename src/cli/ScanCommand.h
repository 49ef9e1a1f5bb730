#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class ScanStop;

// Exit statuses of vantorel-scan.
enum ScanExitStatus {
    ScanAllValid = 0,     // every target gave a row whose certificate is valid now (under --check: passed)
    ScanNotAllValid = 1,  // some row has another status (under --check: failed the check)
    ScanRefused = 2,      // some target or option was refused
    ScanReportFailed = 3, // the scans ran but the report could not be written
    ScanServeFailed = 4,  // --serve could not listen
    ScanInterrupted = 130 // stopped by the user (SIGINT)
};

// Where vantorel-scan reads and writes: standard input for "-i -", rows on out,
// messages and the progress line on err.
struct ScanConsole {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
};

// RunScanCommand runs vantorel-scan with its arguments (without the program
// name); a stop request ends the batch at once. Returns the exit status.
int RunScanCommand(const std::vector<std::string>& arguments, const ScanConsole& console, const ScanStop& stop);
