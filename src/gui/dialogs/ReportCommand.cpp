/*
 * Runs the report command from start to end. The chooser in use gives a path and a type, or
 * nothing when the user cancels, which ends the command quietly. ReportFilePath turns the chosen
 * path into the file path for that type, and ReportWriter writes the table there. A failed write
 * shows the writer's failure text and opens nothing; a written file has its folder stored and is
 * handed to the desktop opener.
 */
#include "dialogs/ReportCommand.h"

#include "dialogs/ErrorMessage.h"
#include "desktop/DesktopOpener.h"
#include "report/ReportFilePath.h"
#include "dialogs/ReportFileChooser.h"
#include "report/ReportWriter.h"

#include "main/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

ReportCommand::ReportCommand(QWidget* owner, const ResultTable& table) : m_owner(owner), m_table(table)
{
}

void ReportCommand::Run() const
{
    const std::optional<ReportChoice> choice = ReportFileChooser::Current().Choose(m_owner);
    if (!choice)
        return;
    // The path is converted with the file system's encoding, so a name with non-ASCII characters
    // reaches the writer as bytes the file system accepts.
    const std::string path = ReportFilePath(QFile::encodeName(choice->path).toStdString(), choice->type);
    const ReportResult result = ReportWriter(m_table).Write(choice->type, path);
    if (!result.written) {
        ShowErrorMessage(m_owner, QString::fromStdString(result.failureText));
        return;
    }
    const QString writtenPath = QFile::decodeName(QByteArray::fromStdString(path));
    // The folder is stored only after a successful write, so the next report dialog opens in it.
    WriteReportFolder(QFileInfo(writtenPath).absolutePath());
    // A web page and a table open in the programs made for them; the rest in an editor.
    const bool opensAsFile = choice->type == ReportType::Html || choice->type == ReportType::Csv;
    const bool opened = opensAsFile ? DesktopOpener::Current().OpenFile(writtenPath)
                                    : DesktopOpener::Current().OpenTextFile(writtenPath);
    if (!opened)
        ShowErrorMessage(m_owner, QString("The report was written to \"%1\", but no program could be started to "
                                          "open it.")
                                      .arg(writtenPath));
}
