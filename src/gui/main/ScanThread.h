#pragma once

#include "main/ResultsListTable.h"
#include "scan/HostRules.h"

#include <atomic>
#include <memory>

class CMirelundDlg;
class UiThreadGate;

// What one scan thread needs; it holds shares of everything it outlives the dialog with.
struct ScanJob {
    std::shared_ptr<UiThreadGate> gate;
    ResultsListTable table;
    std::shared_ptr<const std::atomic<int>> stopScan;
    ScanTarget target;
};

// ScanThread runs one scan, started with the dialog's controls already locked:
// posts the scan's row and then its result to the results list, and unlocks the
// controls again. It reaches the dialog only through the gate and never waits for
// the user-interface thread, so the dialog may close at any moment.
void ScanThread(CMirelundDlg* dialog, ScanJob job);
