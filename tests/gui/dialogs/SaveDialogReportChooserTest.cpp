#include "dialogs/SaveDialogReportChooser.h"
#include "main/SettingsStore.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QStringList Filters = {"HTML File (*.html)", "Text File (*.txt)", "XML File (*.xml)", "JSON Lines (*.jsonl)",
                             "CSV (*.csv)"};

// Runs the chooser and hands the save dialog it opens to answer, which should
// accept or reject it.
std::optional<ReportChoice> ChooseWith(const std::function<void(QFileDialog*)>& answer)
{
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            watcher.stop();
            answer(dialog);
            // A dialog the answer failed to close fails the test rather than hanging it.
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    watcher.start(10);
    QWidget owner;
    owner.show();
    return SaveDialogReportChooser().Choose(&owner);
}

} // namespace

// The desktop's save dialog as the report command shows it, answered as a user would.
class SaveDialogReportChooserTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheReportNameAndTheFiveTypesHtmlFirst();
    void theSelectedFilterGivesTheType_data();
    void theSelectedFilterGivesTheType();
    void cancellingChoosesNothing();
    void opensInTheFolderOfTheLastReport();
};

void SaveDialogReportChooserTest::opensWithTheReportNameAndTheFiveTypesHtmlFirst()
{
    QFileDialog dialog;
    SaveDialogReportChooser::SetUp(dialog);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.nameFilters(), Filters);
    QCOMPARE(dialog.selectedNameFilter(), Filters.first());
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.defaultSuffix(), QString());
    QCOMPARE(dialog.selectedFiles().size(), 1);
    QCOMPARE(QFileInfo(dialog.selectedFiles().first()).fileName(), QString("SSLScannerReport"));
}

void SaveDialogReportChooserTest::theSelectedFilterGivesTheType_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<ReportType>("type");
    QTest::newRow("html as opened") << QString() << "report" << ReportType::Html;
    QTest::newRow("text with another extension typed") << Filters[1] << "list.xml" << ReportType::Text;
    QTest::newRow("xml") << Filters[2] << "my.report.txt" << ReportType::Xml;
    QTest::newRow("json lines") << Filters[3] << "scan" << ReportType::Jsonl;
    QTest::newRow("csv") << Filters[4] << "scan.txt" << ReportType::Csv;
}

void SaveDialogReportChooserTest::theSelectedFilterGivesTheType()
{
    QFETCH(QString, filter);
    QFETCH(QString, typedName);
    QFETCH(ReportType, type);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::optional<ReportChoice> choice = ChooseWith([&](QFileDialog* dialog) {
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        // As a user does: go to the folder, wait for the dialog to list it, type the
        // name and press Save. The name field keeps what is typed into it while it
        // has the focus, whatever the listing does.
        auto* model = dialog->findChild<QFileSystemModel*>();
        QSignalSpy listed(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder.path());
        if (!QTest::qWaitFor([&] { return listed.count() > 0; }, 5000))
            return;
        auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
        dialog->activateWindow();
        nameField->setFocus();
        nameField->selectAll();
        QTest::keyClicks(nameField, typedName);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->click();
    });
    QVERIFY(choice.has_value());
    // The path stays as typed: the report command puts the type's extension on it.
    QCOMPARE(choice->path, folder.filePath(typedName));
    QCOMPARE(choice->type, type);
}

void SaveDialogReportChooserTest::cancellingChoosesNothing()
{
    const std::optional<ReportChoice> choice = ChooseWith([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(!choice.has_value());
}

QTEST_MAIN(SaveDialogReportChooserTest)
#include "SaveDialogReportChooserTest.moc"

void SaveDialogReportChooserTest::opensInTheFolderOfTheLastReport()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    WriteReportFolder(folder.path());
    QFileDialog dialog;
    SaveDialogReportChooser::SetUp(dialog);
    QCOMPARE(QFileInfo(dialog.directory().path()).canonicalFilePath(), QFileInfo(folder.path()).canonicalFilePath());

    // A folder gone since is not opened.
    const QString gone = folder.path();
    folder.remove();
    QFileDialog another;
    SaveDialogReportChooser::SetUp(another);
    QVERIFY(another.directory().path() != gone);
}
