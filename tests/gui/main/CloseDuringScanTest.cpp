#include "support/ApplicationChild.h"

#include "main/CMirelundDlg.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const int LimitMs = 60000;

// The child scans 127.0.0.1 at the port it is given as soon as its window is open.
void ScanLoopbackPort(CMirelundDlg& dialog, const QStringList& arguments)
{
    dialog.findChild<QLineEdit*>("m_hostEdit")->setText("127.0.0.1");
    dialog.findChild<QLineEdit*>("m_portEdit")->setText(arguments.value(0));
    dialog.findChild<QPushButton*>("m_startButton")->click();
}

}

// Closing the window while a scan waits on a silent peer ends the program at once.
class CloseDuringScanTest : public QObject {
    Q_OBJECT

private slots:
    void closingDuringAScanEndsTheProgramAtOnce();
};

void CloseDuringScanTest::closingDuringAScanEndsTheProgramAtOnce()
{
    FakeServer peer({ServerStep::Read(70), ServerStep::Hold()});
    ApplicationChild program;
    program.Start({QString::number(peer.Port())});

    // Close once both probes have sent their hellos and wait for the answers.
    QTRY_VERIFY_WITH_TIMEOUT(peer.AcceptedConnections() == 2 && peer.Received(0).size() >= 70 &&
                                 peer.Received(1).size() >= 70,
                             LimitMs);
    QElapsedTimer sinceClose;
    sinceClose.start();
    program.RequestClose();
    program.WaitForCleanExit(LimitMs);
    const qint64 closingMs = sinceClose.elapsed();

    // Waiting for the scan would have taken the whole probe time-out.
    QVERIFY2(closingMs < ScanOptions{}.timeout.count(), qPrintable(QString("closing took %1 ms").arg(closingMs)));
}

int main(int argc, char** argv)
{
    return ApplicationChild::Main<CloseDuringScanTest>(argc, argv, ScanLoopbackPort);
}

#include "CloseDuringScanTest.moc"
