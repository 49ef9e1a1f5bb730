#include "main/ScanThread.h"

#include "main/CMirelundDlg.h"
#include "main/UiThreadGate.h"
#include "report/ResultRow.h"
#include "scan/ScanHost.h"

void ScanThread(CMirelundDlg* dialog, ScanJob job)
{
    if (job.stopScan->load() == 0) {
        // Both posts reach the user-interface thread in order, so the row exists
        // before its result arrives; the list cannot be cleared while a scan runs.
        auto row = std::make_shared<int>(-1);
        job.gate->Post([table = job.table, row, cells = ScanningRow(job.target)]() mutable {
            *row = table.AppendScanRow(cells);
        });
        // Stop Scan cancels a scan only before its row appears; once probing, it runs to its end.
        const ScanStop runToEnd;
        ScanOptions options;
        options.trustStore = TrustStore::System();
        const ScanResult result = ScanHost(job.target, options, runToEnd);
        job.gate->Post([table = job.table, row, result]() mutable { table.FinishScanRow(*row, result); });
    }
    job.gate->Post([dialog] { dialog->LeaveScanningState(); });
}
