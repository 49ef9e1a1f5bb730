#pragma once

#include "scan/ScanResult.h"
#include "scan/ScanStop.h"

#include <chrono>
#include <memory>

struct ScanOptions {
    bool classicOnly = false;                   // run the classic probe alone
    std::chrono::milliseconds timeout{5000};    // bounds each probe's conversation; both run at once
    std::shared_ptr<const TrustStore> trustStore; // the roots to verify chains against; none: not verified
};

// ScanHost probes one target with the classic hello and, on a second connection
// at the same time, with the modern one, whose certificate counts when the
// server refuses the classic hello as servers of today do. It writes the
// address's certificate cache file and nothing else; a stop request wakes a
// probe in flight, which then ends with ProbeStopped.
ScanResult ScanHost(const ScanTarget& target, const ScanOptions& options, const ScanStop& stop);
