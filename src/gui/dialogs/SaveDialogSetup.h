#pragma once

#include <QStringList>

class QFileDialog;

// SetUpSaveDialog makes dialog ask for a file to save under one of filters (the
// first selected), proposing fileName.
void SetUpSaveDialog(QFileDialog& dialog, const QStringList& filters, const QString& fileName);
