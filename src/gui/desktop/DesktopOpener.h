#pragma once

#include <QString>

// DesktopOpener hands addresses and files to the desktop's own programs. One instance
// is in use per process; tests replace it to record what would have been opened.
// Every operation tells whether a program took the request, so the caller can
// tell the user where the file is when none did.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;

    // OpenAddressMaximised opens a web address with the desktop's handler for it.
    virtual bool OpenAddressMaximised(const QString& address) = 0;
    // OpenFile opens a file with the desktop's handler for its type.
    virtual bool OpenFile(const QString& path) = 0;
    // OpenTextFile opens a file in the desktop's editor for plain text, whatever its type.
    virtual bool OpenTextFile(const QString& path) = 0;

    // Current returns the opener in use: the desktop's own unless one was installed.
    static DesktopOpener& Current();
    // Install makes opener the one in use (nullptr restores the desktop's own) and
    // returns the one it replaces, nullptr for the desktop's own.
    static DesktopOpener* Install(DesktopOpener* opener);
};
