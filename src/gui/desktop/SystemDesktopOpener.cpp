#include "desktop/SystemDesktopOpener.h"

#include "util/DesktopEntryCommand.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

constexpr int MimeQueryTimeoutMs = 3000;
constexpr qint64 MaxDesktopEntryBytes = 1 << 20;

// The desktop file id of the default application for plain text, empty when unknown.
QString DefaultTextEditorId()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    if (!query.waitForFinished(MimeQueryTimeoutMs) || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(MimeQueryTimeoutMs);
        return {};
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// Starts the default plain-text application with path as its one file argument;
// false when there is none or it cannot be started.
bool StartTextEditor(const QString& path)
{
    const QString editorId = DefaultTextEditorId();
    if (editorId.isEmpty())
        return false;
    const QString entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, editorId);
    QFile entry(entryPath);
    if (entryPath.isEmpty() || !entry.open(QIODevice::ReadOnly))
        return false;
    const QByteArray entryText = entry.read(MaxDesktopEntryBytes);
    const auto command = DesktopEntryCommand(std::string_view(entryText.constData(), entryText.size()),
                                             QFile::encodeName(path).toStdString());
    if (!command)
        return false;
    QStringList arguments;
    for (size_t i = 1; i < command->size(); ++i)
        arguments.append(QFile::decodeName(QByteArray::fromStdString((*command)[i])));
    return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(command->front())),
                                   arguments);
}

} // namespace

bool SystemDesktopOpener::OpenAddressMaximised(const QString& address)
{
    // A browser cannot be asked for a maximised window through the desktop's URL
    // handler on Linux; the browser decides its window size itself.
    return !address.isEmpty() && QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

bool SystemDesktopOpener::OpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemDesktopOpener::OpenTextFile(const QString& path)
{
    return StartTextEditor(path) || OpenFile(path);
}
