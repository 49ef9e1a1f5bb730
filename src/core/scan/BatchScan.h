#pragma once

#include "scan/ScanHost.h"

#include <cstdint>
#include <functional>
#include <optional>

// BatchScan runs ScanHost for many targets with at most `jobs` scans in flight.
// Targets come from a generator, so a batch of millions holds only what is in
// flight; each result leaves through a callback as its scan ends.
class BatchScan {
public:
    // NextTarget hands out the next target, or nothing when there are no more.
    // Calls never overlap, so a generator needs no lock of its own.
    using NextTarget = std::function<std::optional<ScanTarget>()>;
    // Started is told, before its scan begins, the index (0, 1, 2... in the
    // generator's order) of each target taken.
    using Started = std::function<void(uint64_t index, const ScanTarget& target)>;
    // Finished receives each result with its index in the order the scans end.
    // Calls never overlap.
    using Finished = std::function<void(uint64_t index, ScanResult result)>;

    BatchScan(const ScanOptions& options, unsigned jobs);

    // Run scans every target the generator hands out and returns when the last
    // started scan has ended. A stop request skips every target not yet taken
    // and wakes the scans in flight, which end with ProbeStopped.
    void Run(const NextTarget& next, const Started& started, const Finished& finished, const ScanStop& stop);

private:
    ScanOptions m_options;
    unsigned m_jobs;
};
