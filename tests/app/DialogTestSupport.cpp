#include "DialogTestSupport.h"

#include "app/CMirelundDlg.h"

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
