/*
 * Keeps the process-wide opener slot; the system opener is built on first use and serves whenever
 * no other is installed.
 */
#include "desktop/DesktopOpener.h"

#include "desktop/InstalledInstance.h"
#include "desktop/SystemDesktopOpener.h"

namespace {

InstalledInstance<DesktopOpener> installedOpener;

} // namespace

DesktopOpener& DesktopOpener::Current()
{
    static SystemDesktopOpener systemOpener;
    return installedOpener.Get(systemOpener);
}

DesktopOpener* DesktopOpener::Install(DesktopOpener* opener)
{
    return installedOpener.Replace(opener);
}
