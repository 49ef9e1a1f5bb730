#pragma once

#include "net/WakeEvent.h"

#include <atomic>

// ScanStop is a stop request shared by the scans it is handed to: Request wakes
// every probe waiting on the network at once, and every later wait returns at once.
class ScanStop {
public:
    void Request()
    {
        m_requested.store(true);
        m_wake.Signal();
    }
    bool Requested() const { return m_requested.load(); }
    const WakeEvent& Wake() const { return m_wake; }

private:
    std::atomic<bool> m_requested{false};
    WakeEvent m_wake;
};
