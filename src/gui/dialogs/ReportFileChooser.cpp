/*
 * Holds the report chooser for the whole process: a save-dialog chooser is the default, and an
 * installed one is used in its place.
 */
#include "dialogs/ReportFileChooser.h"

#include "desktop/InstalledInstance.h"
#include "dialogs/SaveDialogReportChooser.h"

namespace {

InstalledInstance<ReportFileChooser> installedChooser;

} // namespace

ReportFileChooser& ReportFileChooser::Current()
{
    // Built on first use and kept until the process ends.
    static SaveDialogReportChooser saveDialog;
    return installedChooser.Get(saveDialog);
}

ReportFileChooser* ReportFileChooser::Install(ReportFileChooser* chooser)
{
    return installedChooser.Replace(chooser);
}
