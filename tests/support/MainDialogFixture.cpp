#include "support/MainDialogFixture.h"

#include "main/ResultsListTable.h"
#include "main/UiThreadGate.h"
#include "report/ResultRow.h"
#include "scan/HostRules.h"
#include "scan/ScanResult.h"
#include "support/TestCertificate.h"
#include "widgets/CEnhancedListCtrl.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include <unistd.h>

namespace {

// Long enough for a scan that waits out its probe's time-out.
const int ThreadLimitMs = 30000;

QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvenhale", "Vantorel");
}

// The name the system shows for a thread, empty once it has ended.
QByteArray ThreadName(const QString& folder)
{
    QFile name(folder + "/comm");
    return name.open(QIODevice::ReadOnly) ? name.readAll().trimmed() : QByteArray();
}

}

MainDialogFixture::MainDialogFixture()
    : m_cacheHome("XDG_CACHE_HOME", m_folder.filePath("cache").toUtf8().constData())
{
    UseTemporarySettingsFolder(m_folder.filePath("config"));
}

void MainDialogFixture::Open(const QVariantMap& stored)
{
    Close();
    ReplaceStoredSettings(stored);
    OpenAgain();
}

void MainDialogFixture::OpenAgain()
{
    Close();
    QVERIFY(m_folder.isValid());
    m_threadsBeforeOpen = PlainThreads();
    m_dialog = std::make_unique<CMirelundDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    WaitForThreadsToEnd(ThreadsStartedSince(*m_threadsBeforeOpen));
}

void MainDialogFixture::Close()
{
    DestroyDialog();
    if (m_threadsBeforeOpen) {
        const Threads started = ThreadsStartedSince(*m_threadsBeforeOpen);
        m_threadsBeforeOpen.reset();
        WaitForThreadsToEnd(started);
    }
}

void MainDialogFixture::DestroyDialog()
{
    m_dialog.reset();
}

void MainDialogFixture::WaitForScanToEnd() const
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->property("scanning").toBool(), ThreadLimitMs);
}

MainDialogFixture::Threads MainDialogFixture::PlainThreads()
{
    // /proc/self/comm is the main thread's name, which plain threads inherit.
    const QByteArray plainName = ThreadName("/proc/self");
    const QDir tasks("/proc/self/task");
    Threads threads;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int id = task.toInt();
        if (id != getpid() && ThreadName(tasks.filePath(task)) == plainName) {
            threads.insert(id);
        }
    }
    return threads;
}

MainDialogFixture::Threads MainDialogFixture::ThreadsStartedSince(const Threads& before)
{
    return PlainThreads() - before;
}

void MainDialogFixture::WaitForThreadsToEnd(const Threads& threads)
{
    // A thread Qt starts shows as plain until it has named itself; it leaves the set then.
    QTRY_VERIFY_WITH_TIMEOUT(!PlainThreads().intersects(threads), ThreadLimitMs);
}

void UseTemporarySettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

void ReplaceStoredSettings(const QVariantMap& values)
{
    QSettings store = OpenStore();
    store.clear();
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        store.setValue(value.key(), value.value());
    }
}

QVariantMap StoredSettingsNow()
{
    QSettings store = OpenStore();
    store.sync();
    QVariantMap values;
    for (const QString& key : store.allKeys()) {
        values.insert(key, store.value(key));
    }
    return values;
}

QObject* ControlNamed(const QWidget& window, const char* name)
{
    QObject* control = window.findChild<QObject*>(name);
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

QStringList RowTexts(const QTreeWidget* list, int row)
{
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item != nullptr && column < list->columnCount(); ++column) {
        texts << item->text(column);
    }
    return texts;
}

QTreeWidgetItem* AppendListRow(QTreeWidget* list, const QStringList& cells)
{
    return new QTreeWidgetItem(list, cells);
}

void AppendCertificateRow(QTreeWidget* list, const QStringList& cells)
{
    ScanResult result;
    result.addressText = cells[ColumnAddress].toStdString();
    uint32_t address = 0;
    ConvertDottedAddress(result.addressText, address);
    result.target.address = IpAddress::FromIpv4(address);
    result.target.port = cells[ColumnPort].toInt();
    CertificateFacts facts;
    facts.subject = cells[ColumnSubject].toStdString();
    facts.issueDate = cells[ColumnIssueDate].toStdString();
    facts.expiryDate = cells[ColumnExpiryDate].toStdString();
    result.facts = facts;
    result.statusText = cells[ColumnStatus].toStdString();
    result.certificate = EcLeafDer("row.vantorel.test", UtcTime(2024, 1, 1), UtcTime(2034, 1, 1));
    result.chain = {result.certificate};
    result.probe = ProbeKind::Modern;
    ResultsListTable table(qobject_cast<CEnhancedListCtrl*>(list), std::make_shared<UiThreadGate>());
    table.FinishScanRow(table.AppendScanRow(FinishedRow(result)), result);
}

void ClickList(QTreeWidget* list, Qt::MouseButton button, QPoint position)
{
    QTest::mouseClick(list->viewport(), button, {}, position);
}

void DoubleClickList(QTreeWidget* list, QPoint position)
{
    // QTest's double click alone is the double-click event without the clicks around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, position);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, position);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, position);
}

QPoint RowCentre(const QTreeWidget* list, int row)
{
    return list->visualItemRect(list->topLevelItem(row)).center();
}

QPoint BelowTheRows(const QTreeWidget* list)
{
    const QRect area = list->viewport()->rect();
    return {area.center().x(), area.bottom() - 2};
}
