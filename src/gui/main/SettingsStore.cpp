/*
 * Keeps the last target, the batch job count, the last report folder and the window layout in the
 * user's native QSettings store. Each function opens its own store, so every read and write stands
 * alone. Texts are bounded on both sides: ReadText refuses anything over 1024 UTF-8 bytes and cuts
 * at the first NUL, and CutToSaveLimit trims host and port to whole characters within 1023 bytes.
 */
#include "main/SettingsStore.h"

#include <QSettings>

namespace {

const char* const ServerAddressName = "ServerAddress";
const char* const PortName = "Port";
const char* const HttpsName = "HTTPS";
const char* const StartTlsName = "StartTls";
const char* const ScanJobsName = "ScanJobs";
const char* const ReportFolderName = "ReportFolder";
const char* const WindowGeometryName = "WindowGeometry";
const char* const ColumnWidthsName = "ColumnWidths";
const unsigned DefaultScanJobs = 64;

// Texts pass through a 1024-byte buffer: 1023 bytes and the NUL when saved,
// at most 1024 bytes accepted when loaded.
const int LoadLimitBytes = 1024;
const int SaveLimitBytes = LoadLimitBytes - 1;

QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvenhale", "Vantorel");
}

std::optional<QString> ReadText(const QSettings& store, const char* name)
{
    const QVariant value = store.value(name);
    if (!value.isValid()) {
        return std::nullopt;
    }
    QString text = value.toString();
    // The size is checked before the NUL cut, so an overlong text is refused even if it holds an
    // early NUL.
    if (text.toUtf8().size() > LoadLimitBytes) {
        return std::nullopt;
    }
    // A reader of the stored bytes stops at the first NUL among them.
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0) {
        text.truncate(end);
    }
    return text;
}

// Cuts a text to the save limit without splitting a character, so that what is
// saved always loads again.
QString CutToSaveLimit(const QString& text)
{
    // Each UTF-16 unit is at least one UTF-8 byte, so 1023 units is a safe start that the loop
    // then trims. For example, 1023 copies of 'é' are 2046 bytes and are chopped down to 511,
    // which is 1022 bytes.
    QString cut = text.left(SaveLimitBytes);
    while (cut.toUtf8().size() > SaveLimitBytes) {
        // A low surrogate at the end is removed together with its high surrogate, so no half of a
        // pair is left behind.
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    }
    return cut;
}

}

StoredSettings ReadStoredSettings()
{
    StoredSettings settings;
    const QSettings store = OpenStore();
    // If the store cannot be read, every field stays empty and each control keeps its default.
    if (store.status() != QSettings::NoError) {
        return settings;
    }
    settings.serverAddress = ReadText(store, ServerAddressName);
    settings.port = ReadText(store, PortName);
    const QVariant https = store.value(HttpsName);
    if (https.isValid()) {
        bool isNumber = false;
        const qlonglong number = https.toLongLong(&isNumber);
        // Any stored value that is not exactly the number 1, including text such as "true", reads
        // as false rather than as empty.
        settings.https = isNumber && number == 1;
    }
    settings.startTls = ReadText(store, StartTlsName);
    return settings;
}

unsigned ReadScanJobs()
{
    const QSettings store = OpenStore();
    bool isNumber = false;
    const uint jobs = store.value(ScanJobsName).toUInt(&isNumber);
    // A missing key or a 0 falls back to 64.
    return isNumber && jobs > 0 ? jobs : DefaultScanJobs;
}

void WriteStoredSettings(const QString& serverAddress, const QString& port, bool https, const QString& startTls)
{
    QSettings store = OpenStore();
    if (!store.isWritable()) {
        return;
    }
    store.setValue(ServerAddressName, CutToSaveLimit(serverAddress));
    store.setValue(PortName, CutToSaveLimit(port));
    store.setValue(HttpsName, https ? 1 : 0);
    // The StartTls text is stored uncut. An empty one removes the key, so the next read gives an
    // empty optional.
    if (startTls.isEmpty())
        store.remove(StartTlsName);
    else
        store.setValue(StartTlsName, startTls);
}

QString ReadReportFolder()
{
    return OpenStore().value(ReportFolderName).toString();
}

void WriteReportFolder(const QString& folder)
{
    OpenStore().setValue(ReportFolderName, folder);
}

WindowLayout ReadWindowLayout()
{
    const QSettings store = OpenStore();
    WindowLayout layout;
    layout.geometry = store.value(WindowGeometryName).toByteArray();
    for (const QVariant& width : store.value(ColumnWidthsName).toList()) {
        bool isNumber = false;
        const int pixels = width.toInt(&isNumber);
        // A width that is no number or no width at all would hide its column.
        if (!isNumber || pixels <= 0)
            return {layout.geometry, {}};
        layout.columnWidths.append(pixels);
    }
    return layout;
}

void WriteWindowLayout(const WindowLayout& layout)
{
    QSettings store = OpenStore();
    store.setValue(WindowGeometryName, layout.geometry);
    QVariantList widths;
    for (const int width : layout.columnWidths)
        widths.append(width);
    store.setValue(ColumnWidthsName, widths);
}
