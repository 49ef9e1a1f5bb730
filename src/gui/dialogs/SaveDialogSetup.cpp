/*
 * Puts a file dialog in save mode, sets its filter list with the first filter selected, and
 * proposes a file name.
 */
#include "dialogs/SaveDialogSetup.h"

#include <QFileDialog>
#include <QStringList>

void SetUpSaveDialog(QFileDialog& dialog, const QStringList& filters, const QString& fileName)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    dialog.selectFile(fileName);
}
