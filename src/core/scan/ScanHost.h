#pragma once

#include "scan/HostRules.h"

#include <atomic>

class ResultTable;

struct ScanOptions {
    bool classicOnly = false; // skip the second, modern probe
};

// ScanHost runs one scan into table: records the table as the results-list owner,
// rebuilds the hello, checks the stop request once, appends the row, probes and
// writes the status. Returns the row index, or -1 when stopped before the row.
int ScanHost(ResultTable& table, const ScanTarget& target, const std::atomic<int>& stopScan,
             const ScanOptions& options = {});
