#include "support/DialogTestSupport.h"

#include "main/CMirelundDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

namespace {

QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvenhale", "Vantorel");
}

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

CMirelundDlg* OpenMainDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CMirelundDlg*>(widget)) {
            return dialog;
        }
    }
    return nullptr;
}

void VerifyCleanExit(QProcess& program)
{
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"), qPrintable(errors));
}

QObject* ControlNamed(const QWidget& dialog, const char* name)
{
    QObject* control = dialog.findChild<QObject*>(name);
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

WindowAnswerer::WindowAnswerer(Kind kind, std::function<void(QWidget*)> answer)
    : m_kind(kind), m_answer(std::move(answer))
{
    connect(&m_timer, &QTimer::timeout, this, &WindowAnswerer::Look);
    m_timer.start(10);
}

void WindowAnswerer::Look()
{
    QWidget* window = m_kind == ModalWindow ? QApplication::activeModalWidget() : QApplication::activePopupWidget();
    if (window == nullptr || !window->isVisible()) {
        return;
    }
    ++m_answered;
    m_answer(window);
}

MessageBoxCatcher::MessageBoxCatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxCatcher::Answer);
    m_timer.start(10);
}

void MessageBoxCatcher::Answer()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    m_caught.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
}
