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
    std::optional<std::string> serveAddress; // --serve: answer probes over HTTP here instead of scanning
    bool verbose = false;                    // under --serve, log each request on standard error
};

// DefaultServeAddress is where --serve listens when it names no address.
inline constexpr const char* DefaultServeAddress = "127.0.0.1:9219";

// TargetRefusal is the line that tells why a target text was refused.
std::string TargetRefusal(const std::string& given, const std::string& message);

// IsMetricsFilePath tells whether a --report path names a metrics file (".prom").
bool IsMetricsFilePath(const std::string& path);

// MaxJobs bounds --jobs.
inline constexpr unsigned MaxJobs = 4096;

// ParseScanArguments reads the arguments (without the program name) and loads
// the trust store they name; on a refused option or value, or a store that
// cannot be read, it prints why on err and returns nothing.
std::optional<ScanRequest> ParseScanArguments(const std::vector<std::string>& arguments, std::ostream& err);

// ScanHelpText is the text of --help.
extern const char* const ScanHelpText;
