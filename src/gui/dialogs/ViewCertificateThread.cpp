#include "dialogs/ViewCertificateThread.h"

#include "dialogs/CertificateViewerDialog.h"
#include "main/UiThreadGate.h"

#include <QWidget>

void ViewCertificateThread(ViewCertificateJob job)
{
    job.gate->Run([&job] { job.viewCertButton->setEnabled(false); });
    const int row = job.table.SelectedRow();
    const CertificateChain chain = row >= 0 ? job.table.Chain(row) : CertificateChain();
    if (!chain.empty()) {
        const std::string place = job.table.Cell(row, ColumnAddress) + ":" + job.table.Cell(row, ColumnPort);
        const std::string connection = job.table.Connection(row);
        const std::optional<CertificateTrust> trust = job.table.Trust(row);
        // The viewer is a window: it runs on the user-interface thread while
        // this thread waits for the user to close it.
        job.gate->Run([&] { ShowCertificateDialog(job.window, place, connection, chain, trust); });
    }
    job.gate->Run([&job] { job.viewCertButton->setEnabled(true); });
}
