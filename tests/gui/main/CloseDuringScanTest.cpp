#include "support/DialogTestSupport.h"

#include "app/CMirelundApp.h"
#include "main/CMirelundDlg.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <unistd.h>

namespace {

// The test runs itself a second time with this switch as the program under test.
const char* const ChildSwitch = "--scan-then-close-on-request";
const int LimitMs = 60000;

// The child: the real application, which scans 127.0.0.1 at the given port as
// soon as its window is open and closes the window when a line arrives on stdin.
[[noreturn]] void RunChild(int argc, char** argv)
{
    const QString port = argv[2];
    UseTemporarySettingsFolder(argv[3]);
    CMirelundApp application(argc, argv);
    QSocketNotifier closeRequest(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&closeRequest, &QSocketNotifier::activated, [] {
        if (CMirelundDlg* dialog = OpenMainDialog()) {
            dialog->close();
        }
    });
    QTimer::singleShot(0, [port] {
        CMirelundDlg* dialog = OpenMainDialog();
        dialog->findChild<QLineEdit*>("m_hostEdit")->setText("127.0.0.1");
        dialog->findChild<QLineEdit*>("m_portEdit")->setText(port);
        dialog->findChild<QPushButton*>("m_startButton")->click();
    });
    application.RunAndExit();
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
    QTemporaryDir settingsFolder;
    QVERIFY(settingsFolder.isValid());
    FakeServer peer({ServerStep::Read(70), ServerStep::Hold()});
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(),
                  {ChildSwitch, QString::number(peer.Port()), settingsFolder.path()});
    QVERIFY(program.waitForStarted(LimitMs));

    // Close once the probe has sent its hello and waits for the answer.
    QTRY_VERIFY_WITH_TIMEOUT(peer.AcceptedConnections() == 1 && peer.Received(0).size() == 70, LimitMs);
    QElapsedTimer sinceClose;
    sinceClose.start();
    program.write("close\n");
    QVERIFY(program.waitForFinished(LimitMs));
    const qint64 closingMs = sinceClose.elapsed();

    VerifyCleanExit(program);
    // Waiting for the scan would have taken the whole probe time-out.
    QVERIFY2(closingMs < ScanOptions{}.timeout.count(), qPrintable(QString("closing took %1 ms").arg(closingMs)));
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], ChildSwitch) == 0) {
        RunChild(argc, argv);
    }
    QApplication application(argc, argv);
    CloseDuringScanTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CloseDuringScanTest.moc"
