/*
 * Shows error text in a modal box with the critical icon and one OK button, and words the message
 * for an address no browser could open.
 */
#include "dialogs/ErrorMessage.h"

#include <QMessageBox>
#include <QString>

void ShowErrorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, "Vantorel", text, QMessageBox::Ok, owner);
    box.exec();
}

QString CouldNotOpenAddressText(const QString& address)
{
    return QString("No web browser could be started to open %1.").arg(address);
}
