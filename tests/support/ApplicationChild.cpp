#include "support/ApplicationChild.h"

#include "app/CMirelundApp.h"
#include "main/CMirelundDlg.h"
#include "support/MainDialogFixture.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <unistd.h>

namespace {

// The test program runs itself as the child with this switch, the settings
// folder and the arguments for OnOpen.
const char* const ChildSwitch = "--run-as-application-child";
const int StartLimitMs = 30000;

CMirelundDlg* OpenMainDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CMirelundDlg*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

}

void ApplicationChild::Start(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QVERIFY(m_settingsFolder.isValid());
    m_process.setProcessEnvironment(environment);
    m_process.start(QCoreApplication::applicationFilePath(),
                    QStringList{ChildSwitch, m_settingsFolder.path()} + arguments);
    QVERIFY(m_process.waitForStarted(StartLimitMs));
}

void ApplicationChild::RequestClose()
{
    m_process.write("close\n");
}

void ApplicationChild::WaitForCleanExit(int limitMs)
{
    QVERIFY(m_process.waitForFinished(limitMs));
    const QString errors = QString::fromLocal8Bit(m_process.readAllStandardError());
    QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_process.exitCode(), 0);
    QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"), qPrintable(errors));
}

bool ApplicationChild::IsChild(int argc, char** argv)
{
    return argc >= 3 && std::strcmp(argv[1], ChildSwitch) == 0;
}

void ApplicationChild::RunChild(int argc, char** argv, const OnOpen& onOpen)
{
    UseTemporarySettingsFolder(argv[2]);
    QStringList arguments;
    for (int index = 3; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    CMirelundApp application(argc, argv);
    QSocketNotifier closeRequest(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&closeRequest, &QSocketNotifier::activated, [] {
        if (CMirelundDlg* dialog = OpenMainDialog()) {
            dialog->close();
        }
    });
    // Runs in the dialog's own event loop, once its window is open.
    QTimer::singleShot(0, [&onOpen, arguments] {
        if (CMirelundDlg* dialog = OpenMainDialog()) {
            onOpen(*dialog, arguments);
        }
    });
    application.RunAndExit();
}
