#pragma once

#include "dialogs/CertificateExportChooser.h"

class QFileDialog;

// SaveDialogExportChooser asks with the desktop's save-file dialog: the initial
// name "certificate", one filter per export format with PEM selected; the
// selected filter gives the format and, to a name chosen without an extension,
// its extension.
class SaveDialogExportChooser : public CertificateExportChooser {
public:
    std::optional<CertificateExportChoice> Choose(QWidget* parent) override;

    // SetUp gives dialog the settings above.
    static void SetUp(QFileDialog& dialog);
};
