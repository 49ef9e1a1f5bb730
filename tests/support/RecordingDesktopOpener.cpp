#include "support/RecordingDesktopOpener.h"

RecordingDesktopOpener::RecordingDesktopOpener()
    : m_previous(DesktopOpener::Install(this))
{
}

RecordingDesktopOpener::~RecordingDesktopOpener()
{
    DesktopOpener::Install(m_previous);
}

void RecordingDesktopOpener::OpenAddressMaximised(const QString& address)
{
    m_requests.append({AddressMaximised, address});
}

void RecordingDesktopOpener::OpenFile(const QString& path)
{
    m_requests.append({File, path});
}

void RecordingDesktopOpener::OpenTextFile(const QString& path)
{
    m_requests.append({TextFile, path});
}
