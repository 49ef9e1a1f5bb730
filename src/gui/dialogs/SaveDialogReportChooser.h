#pragma once

#include "dialogs/ReportFileChooser.h"

class QFileDialog;

// SaveDialogReportChooser asks with the desktop's save-file dialog: the initial
// name "SSLScannerReport" in the folder of the last report, one filter per report
// type with HTML selected, no question before an existing file is replaced; the
// selected filter gives the type.
class SaveDialogReportChooser : public ReportFileChooser {
public:
    std::optional<ReportChoice> Choose(QWidget* parent) override;

    // SetUp gives dialog the settings above.
    static void SetUp(QFileDialog& dialog);
};
