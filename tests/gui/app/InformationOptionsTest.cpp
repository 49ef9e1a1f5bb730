/*
 * Runs the built program as a child process with --help, -h or --version, in an environment
 * without display variables. Each run must end normally with code 0 and nothing on standard error.
 * The first line of output must match the expected line, and a further expected text must appear
 * somewhere in the output. Qt's own options placed before --help must still produce the usage
 * text, which lists -platform.
 */
#include "BuildSettings.h"

#include <QProcess>
#include <QTest>

namespace {

// The child gets thirty seconds to finish; waitForFinished fails the row if it runs longer.
const int LimitMs = 30000;

// No display of any kind: a program that tried to open a window could not start.
QProcessEnvironment EnvironmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed along with the display variables, so no platform chosen by the
    // caller's environment reaches the child.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    return environment;
}

}

// The window program answers --help and --version on standard output and ends
// without opening a window.
class InformationOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
};

void InformationOptionsTest::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("mentioned");

    QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: vantorel [OPTION]...")
                            << QByteArray("--version");
    QTest::newRow("-h") << QStringList{"-h"} << QByteArray("Usage: vantorel [OPTION]...") << QByteArray("--help");
    QTest::newRow("--help after Qt's options") << QStringList{"-style", "fusion", "--help"}
                                               << QByteArray("Usage: vantorel [OPTION]...") << QByteArray("-platform");
    // The first line is the program name, a space and VersionText, and the version text must also
    // be found in the output.
    QTest::newRow("--version") << QStringList{"--version"} << QByteArray("vantorel ") + VersionText
                               << QByteArray(VersionText);
}

void InformationOptionsTest::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, mentioned);
    QProcess program;
    program.setProcessEnvironment(EnvironmentWithoutDisplay());

    program.start(QStringLiteral(VANTOREL_BINARY_DIR "/vantorel"), arguments);

    QVERIFY(program.waitForFinished(LimitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QByteArray output = program.readAllStandardOutput();
    // Splitting on newlines compares only the first line, without its line end.
    QCOMPARE(output.split('\n').first(), firstLine);
    // On failure the whole output is printed as the message.
    QVERIFY2(output.contains(mentioned), output.constData());
}

QTEST_GUILESS_MAIN(InformationOptionsTest)

#include "InformationOptionsTest.moc"
