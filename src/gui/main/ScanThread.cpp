#include "main/ScanThread.h"

#include "main/CMirelundDlg.h"
#include "main/UiThreadGate.h"
#include "report/ResultRow.h"
#include "scan/BatchScan.h"

#include <QProgressBar>

void ScanThread(CMirelundDlg* dialog, ScanJob job)
{
    ScanOptions options;
    options.trustStore = TrustStore::System();

    size_t block = 0;
    uint32_t inBlock = 0;
    const BatchScan::NextTarget next = [&]() -> std::optional<ScanTarget> {
        if (job.stopScan->load() != 0) {
            return std::nullopt;
        }
        while (block < job.blocks.size() && inBlock == job.blocks[block].count) {
            ++block;
            inBlock = 0;
        }
        if (block == job.blocks.size()) {
            return std::nullopt;
        }
        return job.blocks[block].At(inBlock++);
    };

    // Row of each started target by its index. Posts reach the user-interface
    // thread in order and rows are started in index order, so a target's row
    // exists, at its index here, before its result arrives; the list cannot be
    // cleared while a scan runs.
    auto rows = std::make_shared<std::vector<int>>();
    const BatchScan::Started started = [&](uint64_t, const ScanTarget& target) {
        job.gate->Post([table = job.table, rows, cells = ScanningRow(target)]() mutable {
            rows->push_back(table.AppendScanRow(cells));
        });
    };
    const BatchScan::Finished finished = [&](uint64_t index, ScanResult result) {
        job.gate->Post([table = job.table, rows, index, result = std::move(result), progress = job.progress]() mutable {
            table.FinishScanRow((*rows)[index], result);
            progress->setValue(progress->value() + 1);
        });
    };
    BatchScan(options, job.jobs).Run(next, started, finished, *job.stop);
    job.gate->Post([dialog] { dialog->LeaveScanningState(); });
}
