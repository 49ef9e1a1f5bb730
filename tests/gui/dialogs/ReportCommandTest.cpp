/*
 * Tests the main dialog's Report button through MainDialogFixture. init opens the dialog, fills
 * the results list with three rows and enables Clear and Report, and cleanup closes the dialog
 * again. Each test scripts the file choice with a ScriptedReportChooser, records message boxes
 * with a MessageBoxCatcher, and reads the open requests a RecordingDesktopOpener collected.
 * Expected files come from ExpectedReport, which hands the same rows straight to ReportWriter, so
 * the tests check that the button passes the list to the writer unchanged rather than checking
 * each report format.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "main/SettingsStore.h"
#include "report/MemoryResultTable.h"
#include "dialogs/ReportFileChooser.h"
#include "report/ReportWriter.h"
#include "support/MessageBoxCatcher.h"
#include "support/RecordingDesktopOpener.h"
#include "support/ScriptedChooser.h"
#include "support/WindowAnswerer.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

using Kind = RecordingDesktopOpener::Kind;

// Each row holds its cells in logical column order. The second row has empty certificate cells,
// and the third holds &, <, > and both quote marks to exercise escaping.
const QList<QStringList> Rows = {
    {"127.0.0.1", "443", "Vantorel Test Server", "01/02/2020", "03/04/2040", "This SSL certificate is VALID"},
    {"127.0.0.2", "636", "", "", "", "No SSL service running on this host"},
    {"127.0.0.3", "8443", "zürich & <co> \"x\" 'y'", "05/06/2010", "07/08/2011", "This SSL certificate is EXPIRED"},
};

using ScriptedReportChooser = ScriptedChooser<ReportFileChooser, ReportChoice>;

// The bytes the writer gives for rows, read by column index as the list holds them.
std::string ExpectedReport(const QList<QStringList>& rows, ReportType type, const QString& path)
{
    // AppendRow takes the first cell and returns the new row's index. Cells 1 to ResultColumnCount
    // - 1 are then set by index, so every row needs at least ResultColumnCount cells.
    MemoryResultTable table;
    for (const QStringList& cells : rows) {
        const int row = table.AppendRow(cells[0].toStdString());
        for (int column = 1; column < ResultColumnCount; ++column)
            table.SetCell(row, column, cells[column].toStdString());
    }
    // If the reference cannot be written, the returned marker text does not match any real report,
    // so the comparison that uses it fails.
    if (!ReportWriter(table).Write(type, path.toStdString()).written)
        return "the reference report could not be written";
    return ReadFileBytes(path.toStdString());
}

}

// The Report button: choosing a file and type, writing the list and opening the report.
class ReportCommandTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesTheListWithTheTypesExtensionAndOpensIt_data();
    void writesTheListWithTheTypesExtensionAndOpensIt();
    void existingFileIsReplacedWithoutAQuestion();
    void cancelledChoiceWritesAndOpensNothing();
    void unwritableFolderShowsTheWritersMessageAndOpensNothing_data();
    void unwritableFolderShowsTheWritersMessageAndOpensNothing();
    void reportNoProgramOpensSaysWhereItIs();
    void machineReadableReportsHoldWhatTheScansFound_data();
    void machineReadableReportsHoldWhatTheScansFound();
    void clearAllTurnsReportOff();
    void movedColumnsChangeNeitherTheCopiedTextNorTheReports();

private:
    // Presses Report with the scripted choice and returns what the chooser saw.
    QList<QWidget*> Report(const std::optional<ReportChoice>& choice);

    // Created in init before Open and destroyed in cleanup only after Close, so it outlives the
    // dialog whose requests it records.
    std::unique_ptr<RecordingDesktopOpener> m_opener;
    // Found after Open; it points into the open dialog until cleanup.
    QTreeWidget* m_list = nullptr;
};

void ReportCommandTest::init()
{
    m_opener = std::make_unique<RecordingDesktopOpener>();
    Open();
    m_list = Find<QTreeWidget>("m_resultsList");
    for (const QStringList& row : Rows)
        AppendListRow(m_list, row);
    // As a scan leaves them.
    Find<QPushButton>("m_clearButton")->setEnabled(true);
    Find<QPushButton>("m_reportButton")->setEnabled(true);
}

void ReportCommandTest::cleanup()
{
    Close();
    m_opener.reset();
}

QList<QWidget*> ReportCommandTest::Report(const std::optional<ReportChoice>& choice)
{
    // The chooser exists only for the click, and std::nullopt stands for a cancelled choice.
    ScriptedReportChooser chooser(choice);
    QTest::mouseClick(Find<QPushButton>("m_reportButton"), Qt::LeftButton);
    return chooser.Parents();
}

void ReportCommandTest::writesTheListWithTheTypesExtensionAndOpensIt_data()
{
    QTest::addColumn<ReportType>("type");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<int>("openedAs");
    // The last extension of the typed name is replaced by the type's extension. HTML and CSV
    // reports are opened as File, text, XML and JSON lines reports as TextFile.
    QTest::newRow("html as offered") << ReportType::Html << "SSLScannerReport" << "SSLScannerReport.html" << int(Kind::File);
    QTest::newRow("text typed as xml") << ReportType::Text << "list.xml" << "list.txt" << int(Kind::TextFile);
    QTest::newRow("html typed as xml") << ReportType::Html << "list.xml" << "list.html" << int(Kind::File);
    QTest::newRow("xml as typed") << ReportType::Xml << "list.xml" << "list.xml" << int(Kind::TextFile);
    // "my.report.final.html" loses only ".html" and becomes "my.report.final.txt".
    QTest::newRow("several dots lose only the last extension")
        << ReportType::Text << "my.report.final.html" << "my.report.final.txt" << int(Kind::TextFile);
    // "scan results.v2" loses ".v2", giving "scan results.xml"; the blank is kept.
    QTest::newRow("blanks in the name") << ReportType::Xml << "scan results.v2" << "scan results.xml" << int(Kind::TextFile);
}

void ReportCommandTest::writesTheListWithTheTypesExtensionAndOpensIt()
{
    QFETCH(ReportType, type);
    QFETCH(QString, typedName);
    QFETCH(QString, writtenName);
    QFETCH(int, openedAs);
    QTemporaryDir folder(FilePath("reports-XXXXXX"));
    MessageBoxCatcher boxes;

    const QList<QWidget*> parents = Report(ReportChoice{folder.filePath(typedName), type});

    QCOMPARE(parents, QList<QWidget*>({&Dialog()}));
    const QString written = folder.filePath(writtenName);
    // Only the written file is in the folder, so nothing is left under the typed name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({writtenName}));
    // The reference goes to a separate path outside the folder being checked.
    QCOMPARE(ReadFileBytes(written.toStdString()), ExpectedReport(Rows, type, FilePath("expected")));
    QCOMPARE(m_opener->Requests(),
             QList<RecordingDesktopOpener::Request>({{static_cast<Kind>(openedAs), written}}));
    QCOMPARE(boxes.Caught().size(), 0);
}

void ReportCommandTest::existingFileIsReplacedWithoutAQuestion()
{
    const QString path = FilePath("existing.txt");
    // The old content is longer than the report, so the report must replace the whole file, not
    // just overwrite its start.
    WriteFileBytes(path.toStdString(), std::string(20000, 'x'));
    MessageBoxCatcher boxes;

    Report(ReportChoice{path, ReportType::Text});

    QCOMPARE(ReadFileBytes(path.toStdString()), ExpectedReport(Rows, ReportType::Text, FilePath("expected")));
    QCOMPARE(boxes.Caught().size(), 0);
    QCOMPARE(m_opener->Requests().size(), 1);
}

void ReportCommandTest::cancelledChoiceWritesAndOpensNothing()
{
    QTemporaryDir folder(FilePath("reports-XXXXXX"));
    const QList<QWidget*> parents = Report(std::nullopt);
    // A cancelled choice still asks the chooser exactly once.
    QCOMPARE(parents.size(), 1);
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(m_opener->Requests().isEmpty());
}

void ReportCommandTest::machineReadableReportsHoldWhatTheScansFound_data()
{
    QTest::addColumn<ReportType>("type");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<int>("openedAs");
    QTest::newRow("json lines") << ReportType::Jsonl << "scan.jsonl" << int(Kind::TextFile);
    QTest::newRow("csv, opened as a table") << ReportType::Csv << "scan.csv" << int(Kind::File);
}

// The rows keep their scans' results, written as vantorel-scan writes them, and the
// folder is where the next report's dialog opens.
void ReportCommandTest::machineReadableReportsHoldWhatTheScansFound()
{
    QFETCH(ReportType, type);
    QFETCH(QString, writtenName);
    QFETCH(int, openedAs);
    m_list->clear();
    AppendCertificateRow(m_list, Rows[0]);
    AppendCertificateRow(m_list, Rows[2]);
    QTemporaryDir folder(FilePath("reports-XXXXXX"));

    // The typed "scan.txt" becomes "scan.jsonl" or "scan.csv" according to the type.
    Report(ReportChoice{folder.filePath("scan.txt"), type});

    const QString written = folder.filePath(writtenName);
    const QStringList lines = QString::fromStdString(ReadFileBytes(written.toStdString())).split('\n', Qt::SkipEmptyParts);
    if (type == ReportType::Jsonl) {
        // JSON lines: one line per row. CSV: a header line plus one line per row.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(R"({"target":"127.0.0.1:443","address":"127.0.0.1","port":443,)"), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(R"("subject":"zürich & <co> \"x\" 'y'")"), qPrintable(lines[1]));
        QVERIFY(lines[1].contains(R"("chain":[{"subject":"row.vantorel.test")"));
    } else {
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("target,address,port,"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("127.0.0.1:443,127.0.0.1,443,"), qPrintable(lines[1]));
    }
    QCOMPARE(m_opener->Requests(), QList<RecordingDesktopOpener::Request>({{static_cast<Kind>(openedAs), written}}));
    // After writing, the report folder read back from settings is the folder just used.
    QCOMPARE(ReadReportFolder(), folder.path());
}

void ReportCommandTest::unwritableFolderShowsTheWritersMessageAndOpensNothing_data()
{
    QTest::addColumn<ReportType>("type");
    QTest::newRow("html") << ReportType::Html;
    QTest::newRow("text") << ReportType::Text;
    QTest::newRow("xml") << ReportType::Xml;
    QTest::newRow("json lines") << ReportType::Jsonl;
    QTest::newRow("csv") << ReportType::Csv;
}

void ReportCommandTest::unwritableFolderShowsTheWritersMessageAndOpensNothing()
{
    QFETCH(ReportType, type);
    MessageBoxCatcher boxes;

    // The folder does not exist, so every type fails to write.
    Report(ReportChoice{FilePath("no such folder/list.txt"), type});

    QCOMPARE(boxes.Caught().size(), 1);
    QCOMPARE(boxes.Caught()[0].title, QString("Vantorel"));
    // The box text is the writer's own failure text for that type.
    QCOMPARE(boxes.Caught()[0].text, QString(ReportWriter::FailureText(type)));
    QCOMPARE(boxes.Caught()[0].icon, QMessageBox::Critical);
    QVERIFY(m_opener->Requests().isEmpty());
}

// A report no program can open is still written, and the message says where.
void ReportCommandTest::reportNoProgramOpensSaysWhereItIs()
{
    MessageBoxCatcher boxes;
    // SetOpens(false) makes the recorder report that no program could open the file.
    m_opener->SetOpens(false);
    const QString path = FilePath("unopened.txt");

    Report(ReportChoice{path, ReportType::Text});

    QVERIFY(QFile::exists(path));
    QCOMPARE(boxes.Caught().size(), 1);
    QCOMPARE(boxes.Caught()[0].text,
             QString("The report was written to \"%1\", but no program could be started to open it.").arg(path));
}

// An empty list has nothing to report: Clear All turns Report off.
void ReportCommandTest::clearAllTurnsReportOff()
{
    QVERIFY(Find<QPushButton>("m_reportButton")->isEnabled());
    QTest::mouseClick(Find<QPushButton>("m_clearButton"), Qt::LeftButton);
    QVERIFY(!Find<QPushButton>("m_reportButton")->isEnabled());
    QVERIFY(m_opener->Requests().isEmpty());
}

void ReportCommandTest::movedColumnsChangeNeitherTheCopiedTextNorTheReports()
{
    QHeaderView* header = m_list->header();
    // Logical column 2 is moved to visual position 0 and column 5 to position 1; the next check
    // confirms the first move.
    header->moveSection(header->visualIndex(2), 0);
    header->moveSection(header->visualIndex(5), 1);
    QCOMPARE(header->logicalIndex(0), 2);
    // Answers the row's context menu by clicking its first action.
    WindowAnswerer copyRow(WindowAnswerer::PopupMenu, [](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    });
    ClickList(m_list, Qt::RightButton, RowCentre(m_list, 0));
    QCOMPARE(copyRow.Answered(), 1);
    // The copied text follows the logical column order, unaffected by the moved sections.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Host: 127.0.0.1 ### Sub Name: Vantorel Test Server ### Issue Date: 01/02/2020 ### "
                     "Expiry Date: 03/04/2040"));
    for (ReportType type : {ReportType::Html, ReportType::Text, ReportType::Xml}) {
        const QString path = FilePath("moved");
        Report(ReportChoice{path, type});
        // The path has no extension, so the written file is the path plus the type's extension,
        // one file per type.
        const QString written = path + ReportTypeExtension(type);
        QCOMPARE(ReadFileBytes(written.toStdString()), ExpectedReport(Rows, type, FilePath("expected")));
    }
}

QTEST_MAIN(ReportCommandTest)
#include "ReportCommandTest.moc"
