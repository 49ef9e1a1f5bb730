#include "main/ScanThread.h"

#include "main/CMirelundDlg.h"
#include "main/UiThreadGate.h"
#include "scan/ScanHost.h"

void ScanThread(CMirelundDlg* dialog, ScanJob job)
{
    ScanHost(job.table, job.target, *job.stopScan);
    job.gate->Run([dialog] { dialog->LeaveScanningState(); });
}
