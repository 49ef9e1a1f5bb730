/*
 * Keeps the process-wide export chooser slot; the save-dialog chooser is built on first use and
 * answers whenever none is installed.
 */
#include "dialogs/CertificateExportChooser.h"

#include "desktop/InstalledInstance.h"
#include "dialogs/SaveDialogExportChooser.h"

namespace {

InstalledInstance<CertificateExportChooser> installedChooser;

} // namespace

CertificateExportChooser& CertificateExportChooser::Current()
{
    static SaveDialogExportChooser saveDialog;
    return installedChooser.Get(saveDialog);
}

CertificateExportChooser* CertificateExportChooser::Install(CertificateExportChooser* chooser)
{
    return installedChooser.Replace(chooser);
}
