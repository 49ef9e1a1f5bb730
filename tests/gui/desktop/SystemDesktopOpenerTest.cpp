/*
 * Checks that SystemDesktopOpener::OpenTextFile finds the default text editor through xdg-mime and
 * that editor's desktop entry, then starts the entry's program with the file path as a single
 * argument. The test builds a temporary folder holding an xdg-mime script, an editor entry and a
 * recording script. While the call runs, the folder's bin comes first on PATH and its data folder
 * is set as XDG_DATA_HOME.
 */
#include "desktop/SystemDesktopOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void WriteExecutable(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Owner read, write and execute, so the scripts in bin can be run.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class SystemDesktopOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void textFileGoesToTheTextEditorAsOneArgument_data();
    void textFileGoesToTheTextEditorAsOneArgument();
};

void SystemDesktopOpenerTest::textFileGoesToTheTextEditorAsOneArgument_data()
{
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain name") << QStringLiteral("report.txt");
    // A name with spaces, a dollar sign, a semicolon, backquotes and quotes would split or expand
    // if it passed through a shell.
    QTest::newRow("shell characters") << QStringLiteral("my report $HOME; `id` 'q' \"d\".xml");
}

// A stand-in desktop: xdg-mime names a text editor whose program writes each argument
// it gets on a line of its own.
void SystemDesktopOpenerTest::textFileGoesToTheTextEditorAsOneArgument()
{
    QFETCH(QString, fileName);

    QTemporaryDir desktop;
    QVERIFY(desktop.isValid());
    const QString bin = desktop.filePath(QStringLiteral("bin"));
    const QString applications = desktop.filePath(QStringLiteral("data/applications"));
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(applications));
    const QString argumentsFile = desktop.filePath(QStringLiteral("arguments"));

    WriteExecutable(bin + QStringLiteral("/xdg-mime"),
                    "#!/bin/sh\n[ \"$*\" = \"query default text/plain\" ] && echo test-editor.desktop\n");
    // The script writes to a .tmp file and then moves it into place, so the polling below never
    // reads a half-written list.
    WriteExecutable(bin + QStringLiteral("/record-arguments"),
                    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\nmv \"$0.tmp\" \""
                        + argumentsFile.toUtf8() + "\"\n");
    WriteExecutable(applications + QStringLiteral("/test-editor.desktop"),
                    "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=record-arguments --new %F\n");

    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // Prepending bin makes its xdg-mime and record-arguments win over any same-named programs
    // already on PATH.
    qputenv("PATH", bin.toUtf8() + ":" + oldPath);
    qputenv("XDG_DATA_HOME", desktop.filePath(QStringLiteral("data")).toUtf8());

    const QString reportPath = desktop.filePath(fileName);
    SystemDesktopOpener().OpenTextFile(reportPath);

    qputenv("PATH", oldPath);
    qputenv("XDG_DATA_HOME", oldDataHome);

    // QTRY_VERIFY polls, because the editor program may still be running after OpenTextFile
    // returns.
    QTRY_VERIFY(QFile::exists(argumentsFile));
    QFile arguments(argumentsFile);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // Exactly two lines, --new and the full path, show that %F became one argument holding the
    // whole name.
    QCOMPARE(QString::fromUtf8(arguments.readAll()), QStringLiteral("--new\n") + reportPath + QStringLiteral("\n"));
}

QTEST_GUILESS_MAIN(SystemDesktopOpenerTest)
#include "SystemDesktopOpenerTest.moc"
