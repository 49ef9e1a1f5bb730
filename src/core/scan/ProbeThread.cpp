#include "scan/ProbeThread.h"

#include "scan/ScanStop.h"

#include <cerrno>
#include <poll.h>
#include <system_error>

ProbeThread::ProbeThread(Probe probe, const ScanTarget& target, std::chrono::milliseconds timeout)
{
    try {
        m_thread = std::thread([this, probe, target, timeout] {
            m_outcome = probe(target, timeout, m_wake);
            m_finished.Signal();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the probe's answer is an internal error.
        m_outcome = ProbeOutcome::Failed(ProbeInternalError);
        m_finished.Signal();
    }
}

ProbeThread::~ProbeThread()
{
    m_wake.Signal();
    if (m_thread.joinable())
        m_thread.join();
}

ProbeOutcome ProbeThread::Await(const ScanStop& stop)
{
    // Without its finish event the probe is awaited to its deadline, which bounds it anyway.
    if (m_finished.IsValid()) {
        pollfd entries[2] = {{m_finished.Descriptor(), POLLIN, 0}, {stop.Wake().Descriptor(), POLLIN, 0}};
        while (poll(entries, 2, -1) < 0 && errno == EINTR) {
        }
        if (entries[1].revents & POLLIN)
            m_wake.Signal();
    }
    if (m_thread.joinable())
        m_thread.join();
    return std::move(m_outcome);
}
