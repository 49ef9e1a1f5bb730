#include "app/ScanThread.h"

#include "app/CMirelundDlg.h"
#include "app/UiThreadGate.h"
#include "probe/HostScan.h"

void ScanThread(CMirelundDlg* dialog, ScanJob job)
{
    ScanHost(job.table, job.target, *job.stopScan);
    job.gate->Run([dialog] { dialog->LeaveScanningState(); });
}
