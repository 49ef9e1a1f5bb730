/*
 * Asks where to export a certificate, using a save dialog whose filters come from one table. When
 * the dialog closes, the selected filter's text is looked up in the same table, and that row gives
 * both the format and the extension. Both PEM rows share the suffix pem, so the format always
 * comes from the filter and never from the extension typed.
 */
#include "dialogs/SaveDialogExportChooser.h"

#include "dialogs/SaveDialogSetup.h"

#include <QFileDialog>
#include <QFileInfo>

#include <array>

namespace {

struct ExportFilter {
    const char* text;
    const char* suffix;
    CertificateExportFormat format;
};

// In the order the dialog offers them; the first is selected when it opens.
constexpr std::array<ExportFilter, 3> ExportFilters = {{
    {"PEM Certificate (*.pem *.crt)", "pem", CertificateExportFormat::Pem},
    {"DER Certificate (*.der *.cer)", "der", CertificateExportFormat::Der},
    {"PEM Certificate Chain (*.pem)", "pem", CertificateExportFormat::PemChain},
}};

// FilterOf returns the row whose text equals text exactly, or nullptr when none does; the table's
// strings are also the lookup keys.
const ExportFilter* FilterOf(const QString& text)
{
    for (const ExportFilter& filter : ExportFilters) {
        if (text == filter.text)
            return &filter;
    }
    return nullptr;
}

} // namespace

void SaveDialogExportChooser::SetUp(QFileDialog& dialog)
{
    QStringList filters;
    for (const ExportFilter& filter : ExportFilters)
        filters << filter.text;
    SetUpSaveDialog(dialog, filters, "certificate");
}

std::optional<CertificateExportChoice> SaveDialogExportChooser::Choose(QWidget* parent)
{
    QFileDialog dialog(parent);
    SetUp(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const ExportFilter* filter = FilterOf(dialog.selectedNameFilter());
    // A filter text that is not in the table gives no choice, the same as a cancel.
    if (filter == nullptr)
        return std::nullopt;
    QString path = dialog.selectedFiles().first();
    // Only a name without an extension gets one: "ca" under the DER filter becomes "ca.der", while
    // "ca.txt" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QString(".") + filter->suffix;
    return CertificateExportChoice{path, filter->format};
}
