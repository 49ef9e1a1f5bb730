#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of vantorel-scan.
enum ScanExitStatus {
    ScanAllValid = 0,   // every host gave a row whose certificate is valid now
    ScanNotAllValid = 1, // some row has another status
    ScanRefused = 2     // some host text or option was refused
};

// RunScanCommand runs vantorel-scan with its arguments (without the program
// name): one row per host on out, input errors on err; returns the exit status.
int RunScanCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
