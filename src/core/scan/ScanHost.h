#pragma once

#include "scan/ScanResult.h"
#include "scan/ScanStop.h"

#include <chrono>

struct ScanOptions {
    bool classicOnly = false;                   // skip the second, modern probe
    std::chrono::milliseconds timeout{5000};    // bounds each probe's conversation
};

// ScanHost probes one target with the classic hello and, when the server refuses
// it as servers of today do, once more with the modern one. It writes the
// address's certificate cache file and nothing else; a stop request wakes a
// probe in flight, which then ends with ProbeStopped.
ScanResult ScanHost(const ScanTarget& target, const ScanOptions& options, const ScanStop& stop);
