/*
 * Counts running and waiting probes under one mutex. Enter takes a free slot, waits on m_freed
 * while every slot is busy and the queue still has room, or returns an empty Pass when the queue
 * is full. Destroying a held Pass calls Leave, which frees its slot and wakes one waiter.
 */
#include "ProbeGate.h"

ProbeGate::ProbeGate(unsigned slots, unsigned queue) : m_slots(slots), m_queue(queue) {}

ProbeGate::Pass::~Pass()
{
    if (m_gate != nullptr)
        m_gate->Leave();
}

ProbeGate::Pass ProbeGate::Enter()
{
    std::unique_lock lock(m_mutex);
    if (m_running >= m_slots) {
        if (m_waiting >= m_queue)
            return Pass();
        ++m_waiting;
        m_freed.wait(lock, [this] { return m_running < m_slots; });
        --m_waiting;
    }
    ++m_running;
    return Pass(this);
}

unsigned ProbeGate::Running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

unsigned ProbeGate::Waiting() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

void ProbeGate::Leave()
{
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_freed.notify_one();
}
