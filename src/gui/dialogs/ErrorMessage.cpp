#include "dialogs/ErrorMessage.h"

#include <QMessageBox>

void ShowErrorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, "Vantorel", text, QMessageBox::Ok, owner);
    box.exec();
}
