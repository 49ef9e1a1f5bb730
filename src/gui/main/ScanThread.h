#pragma once

#include "main/ResultsListTable.h"
#include "scan/ScanStop.h"
#include "scan/TargetText.h"

#include <atomic>
#include <memory>
#include <vector>

class CMirelundDlg;
class QProgressBar;
class UiThreadGate;

// What one scan thread needs; it holds shares of everything it outlives the dialog with.
struct ScanJob {
    std::shared_ptr<UiThreadGate> gate;
    ResultsListTable table;
    // Set by Stop Scan: targets whose rows have not appeared are skipped.
    std::shared_ptr<const std::atomic<int>> stopScan;
    // Requested by Stop Scan during a batch: the probes in flight end at once.
    std::shared_ptr<const ScanStop> stop;
    std::vector<TargetBlock> blocks;
    unsigned jobs = 1;
    // Counts the finished targets; reached only through the gate.
    QProgressBar* progress = nullptr;
};

// ScanThread runs the scans of a job on BatchScan, started with the dialog's
// controls already locked: posts each target's row as its scan starts and its
// result as it ends, and unlocks the controls again after the last. It reaches
// the dialog only through the gate and never waits for the user-interface
// thread, so the dialog may close at any moment.
void ScanThread(CMirelundDlg* dialog, ScanJob job);
