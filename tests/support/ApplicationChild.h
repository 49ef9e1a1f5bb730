#pragma once

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class CMirelundDlg;

// ApplicationChild runs the real application in a child process, for the tests of
// how the program ends: the test program starts itself again with a switch, and the
// child runs CMirelundApp over a settings folder of its own, hands its open main
// dialog to the test's OnOpen, and closes the window when a line arrives on its
// standard input.
class ApplicationChild {
public:
    // OnOpen acts on the child's dialog as soon as its window is open; arguments are
    // those Start was given.
    using OnOpen = std::function<void(CMirelundDlg& dialog, const QStringList& arguments)>;

    // Main runs the tests of Test, or, in the child, the application with onOpen.
    template <typename Test>
    static int Main(int argc, char** argv, const OnOpen& onOpen);

    // Start starts the child with arguments for its OnOpen, in environment.
    void Start(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // RequestClose asks the child to close its window, as a person would.
    void RequestClose();
    // WaitForCleanExit waits up to limitMs for the child to end, and checks that it
    // ended by itself with exit code 0 and without a sanitizer report.
    void WaitForCleanExit(int limitMs);
    // Process returns the child process, to read what it writes.
    QProcess& Process() { return m_process; }

private:
    static bool IsChild(int argc, char** argv);
    [[noreturn]] static void RunChild(int argc, char** argv, const OnOpen& onOpen);

    QTemporaryDir m_settingsFolder;
    QProcess m_process;
};

template <typename Test>
int ApplicationChild::Main(int argc, char** argv, const OnOpen& onOpen)
{
    if (IsChild(argc, argv)) {
        RunChild(argc, argv, onOpen);
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
