/*
 * Installs itself as the DesktopOpener from construction to destruction. Each Open call only
 * records its kind and target, and answers with the value set by SetOpens, true until changed.
 */
#include "support/RecordingDesktopOpener.h"

RecordingDesktopOpener::RecordingDesktopOpener()
    : m_previous(DesktopOpener::Install(this))
{
}

RecordingDesktopOpener::~RecordingDesktopOpener()
{
    DesktopOpener::Install(m_previous);
}

bool RecordingDesktopOpener::OpenAddressMaximised(const QString& address)
{
    m_requests.append({AddressMaximised, address});
    return m_opens;
}

bool RecordingDesktopOpener::OpenFile(const QString& path)
{
    m_requests.append({File, path});
    return m_opens;
}

bool RecordingDesktopOpener::OpenTextFile(const QString& path)
{
    m_requests.append({TextFile, path});
    return m_opens;
}
