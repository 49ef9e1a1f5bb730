#pragma once

#include "desktop/DesktopOpener.h"

// SystemDesktopOpener opens through the desktop environment (XDG): addresses and files
// with the handler of their type, text files with the default application for text/plain.
class SystemDesktopOpener : public DesktopOpener {
public:
    bool OpenAddressMaximised(const QString& address) override;
    bool OpenFile(const QString& path) override;
    bool OpenTextFile(const QString& path) override;
};
