#pragma once

#include "report/ResultLineWriter.h"
#include "scan/ScanHost.h"
#include "scan/TargetSource.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Whether the self-updating progress line is shown.
enum class ProgressMode { WhenTerminal, Always, Never };

// ScanRequest is what vantorel-scan's arguments ask for.
struct ScanRequest {
    bool help = false;
    std::vector<TargetInput> inputs; // targets and files, in the order given
    TargetDefaults defaults;
    ScanOptions options;
    unsigned jobs = 64;
    LineFormat format = LineFormat::Tsv;
    bool unordered = false;
    ProgressMode progress = ProgressMode::WhenTerminal;
    std::optional<std::string> reportPath;
    bool check = false; // fail rows that are untrusted, misnamed or near their end
    int warnDays = 30;  // under --check, fewer days left than this fail a row
};

// MaxJobs bounds --jobs.
inline constexpr unsigned MaxJobs = 4096;

// ParseScanArguments reads the arguments (without the program name) and loads
// the trust store they name; on a refused option or value, or a store that
// cannot be read, it prints why on err and returns nothing.
std::optional<ScanRequest> ParseScanArguments(const std::vector<std::string>& arguments, std::ostream& err);

// ScanHelpText is the text of --help.
extern const char* const ScanHelpText;
