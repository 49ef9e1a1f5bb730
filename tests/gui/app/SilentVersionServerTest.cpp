#include "support/DialogTestSupport.h"

#include "app/CMirelundApp.h"
#include "main/CMirelundDlg.h"
#include "support/LocalHttpServer.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The test runs itself a second time with this switch as the program under test.
const char* const ChildSwitch = "--report-open-then-close-on-request";
const char* const OpenLine = "window open";
// Well below the download's own time-out of a minute, which a program that
// waited for its version check would need before it could end.
const int LimitMs = 30000;

// The child: the real application, which tells on stdout when its window is open
// and closes the window when a line arrives on stdin.
[[noreturn]] void RunChild(int argc, char** argv)
{
    UseTemporarySettingsFolder(argv[2]);
    CMirelundApp application(argc, argv);
    QSocketNotifier closeRequest(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&closeRequest, &QSocketNotifier::activated, [] {
        if (CMirelundDlg* dialog = OpenMainDialog()) {
            dialog->close();
        }
    });
    QTimer::singleShot(0, [] {
        if (OpenMainDialog() != nullptr && OpenMainDialog()->isVisible()) {
            std::printf("%s\n", OpenLine);
            std::fflush(stdout);
        }
    });
    application.RunAndExit();
}

}

// A version server that takes the request and never answers neither holds the
// window back nor keeps the program alive once the window closes.
class SilentVersionServerTest : public QObject {
    Q_OBJECT

private slots:
    void windowOpensAndClosesWhileTheServerKeepsSilent();
};

void SilentVersionServerTest::windowOpensAndClosesWhileTheServerKeepsSilent()
{
    QTemporaryDir settingsFolder;
    QVERIFY(settingsFolder.isValid());
    LocalHttpServer server;
    server.SetReply(SilentReply());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* proxy : {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        environment.remove(proxy);
    }
    environment.insert("VANTOREL_VERSION_SERVER", QString::fromStdString(server.Address()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {ChildSwitch, settingsFolder.path()});
    QVERIFY(program.waitForStarted(LimitMs));

    // The window is open while the server holds the version request unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(server.Requests().size() == 1, LimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), LimitMs);
    QCOMPARE(program.readLine().trimmed(), QByteArray(OpenLine));

    program.write("close\n");
    QVERIFY(program.waitForFinished(LimitMs));
    VerifyCleanExit(program);
    QCOMPARE(server.Requests().size(), std::size_t{1});
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], ChildSwitch) == 0) {
        RunChild(argc, argv);
    }
    QApplication application(argc, argv);
    SilentVersionServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SilentVersionServerTest.moc"
