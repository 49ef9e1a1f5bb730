#pragma once

#include "main/ResultsListTable.h"
#include "scan/ScanStop.h"
#include "scan/TargetText.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMirelundDlg;
class QProgressBar;
class UiThreadGate;

// A target that could not be scanned, with why: a line of a file of targets.
struct RefusedTarget {
    std::string given;
    std::string message;
};

// TargetFeed hands out a batch's targets one at a time, on the scan thread (names
// are looked up there); refused tells each target it cannot read.
using TargetFeed = std::function<std::optional<ScanTarget>(std::vector<RefusedTarget>& refused)>;

// FeedOfBlocks hands out the targets of the blocks in order.
TargetFeed FeedOfBlocks(std::vector<TargetBlock> blocks);
// FeedOfTargets hands out the targets in order.
TargetFeed FeedOfTargets(std::vector<ScanTarget> targets);
// FeedOfFile hands out the targets of a file of one target per line, as
// vantorel-scan -i reads it; defaults give what a line leaves open.
TargetFeed FeedOfFile(const std::string& path, const TargetDefaults& defaults);

// What one scan thread needs; it holds shares of everything it outlives the dialog with.
struct ScanJob {
    std::shared_ptr<UiThreadGate> gate;
    ResultsListTable table;
    // Requested by Stop Scan: targets not yet started are skipped and the probes
    // in flight end at once.
    std::shared_ptr<const ScanStop> stop;
    TargetFeed feed;
    // The rows the first targets are scanned into again (a rescan), by id; the
    // targets after them get rows of their own.
    std::vector<int> rescanRows;
    unsigned jobs = 1;
    // Counts the finished targets against the total; reached only through the
    // gate. A total of 0 is not known beforehand: it counts the targets started.
    QProgressBar* progress = nullptr;
    uint64_t total = 0;
    // Names where the targets come from in the message about refused ones.
    QString sourceName;
};

// ScanThread runs the scans of a job on BatchScan, started with the dialog's
// controls already locked: posts each target's row as its scan starts and its
// result as it ends, and unlocks the controls again after the last, telling the
// targets that could not be read. It reaches the dialog only through the gate
// and never waits for the user-interface thread, so the dialog may close at any
// moment.
void ScanThread(CMirelundDlg* dialog, ScanJob job);
