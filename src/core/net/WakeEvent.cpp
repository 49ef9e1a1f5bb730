#include "net/WakeEvent.h"

#include <cstdint>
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
