#include "support/ApplicationChild.h"

#include "main/CMirelundDlg.h"
#include "support/LocalHttpServer.h"

#include <QTest>

#include <cstdio>

namespace {

const char* const OpenLine = "window open";
// Well below the download's own time-out of a minute, which a program that
// waited for its version check would need before it could end.
const int LimitMs = 30000;

// The child tells on stdout when its window is open.
void TellWindowOpen(CMirelundDlg& dialog, const QStringList&)
{
    if (dialog.isVisible()) {
        std::printf("%s\n", OpenLine);
        std::fflush(stdout);
    }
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
    LocalHttpServer server;
    server.SetReply(SilentReply());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* proxy : {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        environment.remove(proxy);
    }
    environment.insert("VANTOREL_VERSION_SERVER", QString::fromStdString(server.Address()));
    ApplicationChild program;
    program.Start({}, environment);

    // The window is open while the server holds the version request unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(server.Requests().size() == 1, LimitMs);
    QTRY_VERIFY_WITH_TIMEOUT(program.Process().canReadLine(), LimitMs);
    QCOMPARE(program.Process().readLine().trimmed(), QByteArray(OpenLine));

    program.RequestClose();
    program.WaitForCleanExit(LimitMs);
    QCOMPARE(server.Requests().size(), std::size_t{1});
}

int main(int argc, char** argv)
{
    return ApplicationChild::Main<SilentVersionServerTest>(argc, argv, TellWindowOpen);
}

#include "SilentVersionServerTest.moc"
