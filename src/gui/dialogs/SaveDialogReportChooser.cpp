/*
 * Asks for a report file using a save dialog that offers one filter per report type and starts in
 * the folder of the last written report. The selected filter's text is matched against the table
 * to give the type. The path is returned as chosen, with no extension added here.
 */
#include "dialogs/SaveDialogReportChooser.h"

#include "dialogs/SaveDialogSetup.h"
#include "main/SettingsStore.h"

#include <QDir>
#include <QFileDialog>

#include <array>

namespace {

struct ReportFilter {
    const char* text;
    ReportType type;
};

// In the order the dialog offers them; the first is selected when it opens.
constexpr std::array<ReportFilter, 5> ReportFilters = {{
    {"HTML File (*.html)", ReportType::Html},
    {"Text File (*.txt)", ReportType::Text},
    {"XML File (*.xml)", ReportType::Xml},
    {"JSON Lines (*.jsonl)", ReportType::Jsonl},
    {"CSV (*.csv)", ReportType::Csv},
}};

} // namespace

void SaveDialogReportChooser::SetUp(QFileDialog& dialog)
{
    QStringList filters;
    for (const ReportFilter& filter : ReportFilters)
        filters << filter.text;
    SetUpSaveDialog(dialog, filters, "SSLScannerReport");
    // An existing file is replaced without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString lastFolder = ReadReportFolder();
    // A stored folder that is empty or no longer exists leaves the dialog in its default
    // directory.
    if (!lastFolder.isEmpty() && QDir(lastFolder).exists())
        dialog.setDirectory(lastFolder);
}

std::optional<ReportChoice> SaveDialogReportChooser::Choose(QWidget* parent)
{
    QFileDialog dialog(parent);
    SetUp(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    for (const ReportFilter& filter : ReportFilters) {
        if (dialog.selectedNameFilter() == filter.text)
            return ReportChoice{dialog.selectedFiles().first(), filter.type};
    }
    // A selected filter that matches no row gives no choice, as if cancelled.
    return std::nullopt;
}
