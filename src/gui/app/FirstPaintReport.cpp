#include "app/FirstPaintReport.h"

#include <QDialog>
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

FirstPaintReport::FirstPaintReport(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Reported from the event loop, once this paint and its children's are done.
        QTimer::singleShot(0, this, &FirstPaintReport::Report);
    }
    return false;
}

void FirstPaintReport::Report()
{
    std::printf("first-paint rss-kib=%lld\n", ResidentKib());
    std::fflush(stdout);
    m_dialog->reject();
}
