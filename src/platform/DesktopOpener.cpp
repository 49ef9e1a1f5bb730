#include "platform/DesktopOpener.h"

#include "platform/SystemDesktopOpener.h"

namespace {

DesktopOpener* installedOpener = nullptr;

} // namespace

DesktopOpener& DesktopOpener::Current()
{
    static SystemDesktopOpener systemOpener;
    return installedOpener ? *installedOpener : systemOpener;
}

DesktopOpener* DesktopOpener::Install(DesktopOpener* opener)
{
    DesktopOpener* previous = installedOpener;
    installedOpener = opener;
    return previous;
}
