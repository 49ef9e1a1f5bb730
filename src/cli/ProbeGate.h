#pragma once

#include <condition_variable>
#include <mutex>

// ProbeGate lets at most `slots` probes run at once and at most `queue` more
// wait for a place; a probe beyond both is turned away at once, so a slow
// target cannot pile up threads without bound.
class ProbeGate {
public:
    ProbeGate(unsigned slots, unsigned queue);

    // A Pass holds one slot until it is destroyed; an empty one holds none.
    class Pass {
    public:
        Pass() = default;
        explicit Pass(ProbeGate* gate) : m_gate(gate) {}
        Pass(Pass&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
        Pass& operator=(Pass&&) = delete;
        ~Pass();
        explicit operator bool() const { return m_gate != nullptr; }

    private:
        ProbeGate* m_gate = nullptr;
    };

    // Enter waits for a slot; an empty pass when the queue is full already.
    Pass Enter();

    unsigned Running() const;
    unsigned Waiting() const;

private:
    void Leave();

    const unsigned m_slots;
    const unsigned m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    unsigned m_running = 0;
    unsigned m_waiting = 0;
};
