#pragma once

#include "main/CMirelundDlg.h"
#include "support/TestFiles.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// MainDialogFixture is the one fixture of the tests that drive the real main dialog.
// A Qt Test class derives from it beside QObject, opens the dialog in its init and
// closes it in its cleanup, finds the controls by their member names, drives them
// with QTest and waits with QTRY_VERIFY. The settings store and the per-user cache
// live in a temporary folder of the fixture's own, so no test reads or writes the
// user's files or another test's.
//
// The dialog's workers are plain threads: they carry the program's name, where Qt
// names the threads it starts itself (its pool, the test watchdog). So the fixture
// sees them come and go in /proc without the dialog telling. Threads of loopback
// servers in the test process are plain too: a test stops its servers before Close.
class MainDialogFixture {
public:
    // Threads are the ids of threads of this process.
    using Threads = QSet<int>;

    MainDialogFixture();
    MainDialogFixture(const MainDialogFixture&) = delete;
    MainDialogFixture& operator=(const MainDialogFixture&) = delete;

protected:
    // Open stores exactly stored in the settings store, opens the main dialog over it
    // and waits until its window is active and the threads it starts on its own (the
    // version check) have ended.
    void Open(const QVariantMap& stored = {});
    // OpenAgain closes the dialog and opens a new one over the settings as they are stored.
    void OpenAgain();
    // Close destroys the dialog, if one is open, and waits until every plain thread
    // started since it opened has ended.
    void Close();
    // DestroyDialog destroys the dialog at once, as the end of its window does, and
    // leaves the threads it started running.
    void DestroyDialog();

    // Dialog returns the open dialog.
    CMirelundDlg& Dialog() const { return *m_dialog; }
    // Find returns the dialog's control with that member name; a missing one stops the test run.
    template <typename Control>
    Control* Find(const char* name) const;
    // FilePath returns a path in the fixture's temporary folder.
    QString FilePath(const QString& name) const { return m_folder.filePath(name); }

    // WaitForScanToEnd waits until the dialog's scanning property is false.
    void WaitForScanToEnd() const;

    // PlainThreads returns the plain threads the process runs now, but for the main thread.
    static Threads PlainThreads();
    // ThreadsStartedSince returns the plain threads running now that were not in before.
    static Threads ThreadsStartedSince(const Threads& before);
    // WaitForThreadsToEnd waits until none of threads runs any more.
    static void WaitForThreadsToEnd(const Threads& threads);

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_cacheHome;
    // The plain threads before the open dialog opened; none while no dialog is open.
    std::optional<Threads> m_threadsBeforeOpen;
    std::unique_ptr<CMirelundDlg> m_dialog;
};

// UseTemporarySettingsFolder points the settings store at folder, so that no test
// reads or writes the user's own settings; call it before the first dialog opens.
void UseTemporarySettingsFolder(const QString& folder);
// ReplaceStoredSettings empties the settings store and then stores values.
void ReplaceStoredSettings(const QVariantMap& values);
// StoredSettingsNow returns every value of the settings store as it is on disk.
QVariantMap StoredSettingsNow();

// ControlNamed returns the window's child with that member name; a missing one stops the test run.
QObject* ControlNamed(const QWidget& window, const char* name);
// FindControl returns the window's control with that member name as a Control.
template <typename Control>
Control* FindControl(const QWidget& window, const char* name)
{
    return qobject_cast<Control*>(ControlNamed(window, name));
}

template <typename Control>
Control* MainDialogFixture::Find(const char* name) const
{
    return FindControl<Control>(*m_dialog, name);
}

// RowTexts returns the six cell texts of one row of the results list.
QStringList RowTexts(const QTreeWidget* list, int row);
// AppendListRow adds a row with the six cell texts to the results list and no
// certificate behind them.
QTreeWidgetItem* AppendListRow(QTreeWidget* list, const QStringList& cells);
// AppendCertificateRow adds a row with the six cell texts as a scan that read a
// certificate (a test leaf) leaves it.
void AppendCertificateRow(QTreeWidget* list, const QStringList& cells);
// ClickList clicks button at a point of the list's rows area.
void ClickList(QTreeWidget* list, Qt::MouseButton button, QPoint position);
// DoubleClickList double-clicks the left button at a point of the list's rows area,
// with the events a desktop sends: press, release, double click, release.
void DoubleClickList(QTreeWidget* list, QPoint position);
// RowCentre returns the middle of a row in the list's rows area.
QPoint RowCentre(const QTreeWidget* list, int row);
// BelowTheRows returns a point of the list's rows area under its last row.
QPoint BelowTheRows(const QTreeWidget* list);
