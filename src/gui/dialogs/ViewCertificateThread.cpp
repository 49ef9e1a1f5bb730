#include "dialogs/ViewCertificateThread.h"

#include "dialogs/CertificateViewerDialog.h"
#include "main/UiThreadGate.h"
#include "cert/CertificateCache.h"

#include <QWidget>

void ViewCertificateThread(ViewCertificateJob job)
{
    job.gate->Run([&job] { job.viewCertButton->setEnabled(false); });
    const int row = job.table.SelectedRow();
    const std::string addressText = row >= 0 ? job.table.Cell(row, ColumnAddress) : std::string();
    if (!addressText.empty()) {
        const std::vector<uint8_t> bytes = ReadCertificateCache(addressText);
        if (!bytes.empty()) {
            // The viewer is a window: it runs on the user-interface thread while
            // this thread waits for the user to close it.
            job.gate->Run([&] {
                ShowCertificateDialog(job.window, addressText, bytes.data(), static_cast<int>(bytes.size()));
            });
        }
    }
    job.gate->Run([&job] { job.viewCertButton->setEnabled(true); });
}
