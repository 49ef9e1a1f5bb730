#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of vantorel-scan.
enum ScanExitStatus {
    ScanAllValid = 0,   // every host gave a row whose certificate is valid now
    ScanNotAllValid = 1, // some row has another status
    ScanRefused = 2,    // some host text or option was refused
    ScanReportFailed = 3 // the scans ran but the report could not be written
};

// RunScanCommand runs vantorel-scan with its arguments (without the program
// name): one row per host on out, input errors on err, and with --report FILE
// the report of all rows; returns the exit status.
int RunScanCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
