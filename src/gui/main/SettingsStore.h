#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The last scan target, as kept between runs under QSettings("Orvenhale", "Vantorel"):
// "ServerAddress" and "Port" as texts, "HTTPS" as a number, and "StartTls", the
// protocol chosen under "Other" (absent for HTTPS and LDAPS). A value that is
// missing or unusable is left empty, and its control keeps its start-up default.
struct StoredSettings {
    std::optional<QString> serverAddress;
    std::optional<QString> port;
    std::optional<bool> https;
    std::optional<QString> startTls;
};

// ReadStoredSettings returns the stored values; a text over 1024 bytes is not
// usable, and "HTTPS" means HTTPS only when it is exactly 1.
StoredSettings ReadStoredSettings();
// ReadScanJobs returns how many scans of a batch run at once: the stored
// "ScanJobs" when it is a number from 1 up, else 64.
unsigned ReadScanJobs();
// WriteStoredSettings stores the host and port texts, each cut to 1023 bytes, and
// the service type: HTTPS or not, and the protocol under "Other" (empty for none);
// failures are silent.
void WriteStoredSettings(const QString& serverAddress, const QString& port, bool https, const QString& startTls);

// ReadReportFolder returns the folder of the last report written, empty when none.
QString ReadReportFolder();
// WriteReportFolder stores the folder of the report just written.
void WriteReportFolder(const QString& folder);

// The window's size and place (as QWidget::saveGeometry gives them) and the widths
// of the list's columns in their order, kept as "WindowGeometry" and "ColumnWidths".
struct WindowLayout {
    QByteArray geometry;
    QList<int> columnWidths;
};

// ReadWindowLayout returns the stored layout; the widths are left empty unless
// every one is a width of at least one pixel.
WindowLayout ReadWindowLayout();
void WriteWindowLayout(const WindowLayout& layout);
