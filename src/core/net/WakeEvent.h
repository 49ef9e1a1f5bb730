#pragma once

// WakeEvent lets one thread release another that waits in a socket call: once
// signalled it stays signalled, so a waiter that starts late returns at once too.
class WakeEvent {
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // IsValid tells whether the event could be created.
    bool IsValid() const { return m_descriptor >= 0; }
    // Signal releases every present and future wait on this event.
    void Signal();
    // Descriptor returns the file descriptor that becomes readable when signalled.
    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};
