#include "FirstPaintReport.h"

#include "main/CMirelundDlg.h"

#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// Resident memory in KiB from /proc/self/status, 0 when unreadable.
long long ResidentKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dialog.isNull() && event->type() == QEvent::Paint) {
        if (auto* dialog = qobject_cast<CMirelundDlg*>(watched)) {
            m_dialog = dialog;
            // Reported from the event loop, once this paint and its children's are done.
            QTimer::singleShot(0, this, &FirstPaintReport::Report);
        }
    }
    return false;
}

void FirstPaintReport::Report()
{
    std::printf("first-paint rss-kib=%lld\n", ResidentKib());
    std::fflush(stdout);
    if (m_dialog) {
        m_dialog->reject();
    }
}
