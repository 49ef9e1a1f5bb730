/*
 * Runs on a worker thread: fetches the newest version into a fixed 256-byte buffer and, only when
 * GetNewVersion reports one, hands the notice to the dialog through the gate.
 */
#include "app/VersionCheckThread.h"

#include "main/CMirelundDlg.h"
#include "main/UiThreadGate.h"
#include "update/VersionCheck.h"

#include <QString>

namespace {
const int VersionCapacity = 256;
}

void VersionCheckThreadProc(CMirelundDlg* dialog, std::shared_ptr<UiThreadGate> gate)
{
    char version[VersionCapacity];
    if (!GetNewVersion(version, VersionCapacity)) {
        return;
    }
    const QString notice = QString::fromStdString(VersionNoticeText(version));
    gate->Run([dialog, &notice] { dialog->SetVersionNotice(notice); });
}
