#include "net/WakeEvent.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

WakeEvent::WakeEvent()
    : m_descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

WakeEvent::~WakeEvent()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

void WakeEvent::Signal()
{
    // The counter is never read back, so the descriptor stays readable for good.
    const uint64_t one = 1;
    if (m_descriptor >= 0)
        (void)!write(m_descriptor, &one, sizeof one);
}

bool WakeEvent::IsSignalled() const
{
    if (m_descriptor < 0)
        return false;
    pollfd entry{m_descriptor, POLLIN, 0};
    return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}
