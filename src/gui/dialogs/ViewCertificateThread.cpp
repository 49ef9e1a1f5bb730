#include "dialogs/ViewCertificateThread.h"

#include "dialogs/CertificateViewerDialog.h"
#include "main/UiThreadGate.h"

#include <QWidget>

void ViewCertificateThread(ViewCertificateJob job)
{
    job.gate->Run([&job] { job.viewCertButton->setEnabled(false); });
    const int row = job.table.SelectedRow();
    const std::vector<uint8_t> bytes = row >= 0 ? job.table.Certificate(row) : std::vector<uint8_t>();
    if (!bytes.empty()) {
        const std::string place = job.table.Cell(row, ColumnAddress) + ":" + job.table.Cell(row, ColumnPort);
        const std::string connection = job.table.Connection(row);
        // The viewer is a window: it runs on the user-interface thread while
        // this thread waits for the user to close it.
        job.gate->Run([&] {
            ShowCertificateDialog(job.window, place, connection, bytes.data(), static_cast<int>(bytes.size()));
        });
    }
    job.gate->Run([&job] { job.viewCertButton->setEnabled(true); });
}
