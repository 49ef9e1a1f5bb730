#pragma once

#include "desktop/DesktopOpener.h"

#include <QList>

// RecordingDesktopOpener stands in for the desktop while it lives: it records what
// would have been opened, opens nothing, and puts the previous opener back at the end.
class RecordingDesktopOpener : public DesktopOpener {
public:
    enum Kind { AddressMaximised, File, TextFile };

    struct Request {
        Kind kind;
        QString target;
        bool operator==(const Request& other) const = default;
    };

    RecordingDesktopOpener();
    ~RecordingDesktopOpener() override;
    RecordingDesktopOpener(const RecordingDesktopOpener&) = delete;
    RecordingDesktopOpener& operator=(const RecordingDesktopOpener&) = delete;

    bool OpenAddressMaximised(const QString& address) override;
    bool OpenFile(const QString& path) override;
    bool OpenTextFile(const QString& path) override;

    // Requests returns what was asked to be opened, oldest first.
    const QList<Request>& Requests() const { return m_requests; }
    // Clear forgets the requests recorded so far.
    void Clear() { m_requests.clear(); }
    // SetOpens decides what later requests answer: whether a program took them.
    void SetOpens(bool opens) { m_opens = opens; }

private:
    DesktopOpener* m_previous;
    QList<Request> m_requests;
    bool m_opens = true;
};
