#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class CMirelundDlg;
class QProcess;
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// UseTemporarySettingsFolder points the settings store at folder, so that no test
// reads or writes the user's own settings; call it before the first dialog opens.
void UseTemporarySettingsFolder(const QString& folder);
// ReplaceStoredSettings empties the settings store and then stores values.
void ReplaceStoredSettings(const QVariantMap& values);
// StoredSettingsNow returns every value of the settings store as it is on disk.
QVariantMap StoredSettingsNow();

// OpenMainDialog returns the main dialog among the open windows, nullptr when none is open.
CMirelundDlg* OpenMainDialog();

// VerifyCleanExit checks that a finished program ended by itself with exit code 0
// and without a sanitizer report.
void VerifyCleanExit(QProcess& program);

// ControlNamed returns the dialog's child with that member name; a missing one stops the test run.
QObject* ControlNamed(const QWidget& dialog, const char* name);
// FindControl returns the dialog's control with that member name as a Control.
template <typename Control>
Control* FindControl(const QWidget& dialog, const char* name) { return qobject_cast<Control*>(ControlNamed(dialog, name)); }

// RowTexts returns the six cell texts of one row of the results list.
QStringList RowTexts(const QTreeWidget* list, int row);

// AppendListRow adds a row with the six cell texts to the results list, as a scan leaves it.
QTreeWidgetItem* AppendListRow(QTreeWidget* list, const QStringList& cells);
// ClickList clicks button at a point of the list's rows area.
void ClickList(QTreeWidget* list, Qt::MouseButton button, QPoint position);
// DoubleClickList double-clicks the left button at a point of the list's rows area,
// with the events a desktop sends: press, release, double click, release.
void DoubleClickList(QTreeWidget* list, QPoint position);
// RowCentre returns the middle of a row in the list's rows area.
QPoint RowCentre(const QTreeWidget* list, int row);
// BelowTheRows returns a point of the list's rows area under its last row.
QPoint BelowTheRows(const QTreeWidget* list);

// WindowAnswerer hands each modal window, or each pop-up menu, that opens while it
// is armed to answer, which must close it at once; so a test can look at windows that run
// their own event loop.
class WindowAnswerer : public QObject {
public:
    enum Kind { ModalWindow, PopupMenu };

    WindowAnswerer(Kind kind, std::function<void(QWidget*)> answer);

    // Answered returns how many windows were handed over so far.
    int Answered() const { return m_answered; }

private:
    void Look();

    Kind m_kind;
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    int m_answered = 0;
};

// MessageBoxCatcher answers the message boxes that open while it is armed: it
// records what each shows and presses its OK button, so no person has to.
class MessageBoxCatcher : public QObject {
public:
    struct Shown {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    };

    MessageBoxCatcher();

    // Caught returns the boxes answered so far.
    const QList<Shown>& Caught() const { return m_caught; }

private:
    void Answer();

    QTimer m_timer;
    QList<Shown> m_caught;
};
