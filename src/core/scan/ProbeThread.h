#pragma once

#include "net/WakeEvent.h"
#include "scan/HostRules.h"
#include "scan/ProbeOutcome.h"

#include <chrono>
#include <thread>

class ScanStop;

// ProbeThread runs one probe on a thread of its own, woken by an event of its
// own, so that it can race another probe and be dropped once it cannot change
// the result. Its destructor wakes the probe and joins it: nothing outlives it.
class ProbeThread {
public:
    using Probe = ProbeOutcome (*)(const ScanTarget&, std::chrono::milliseconds, const WakeEvent&);

    ProbeThread(Probe probe, const ScanTarget& target, std::chrono::milliseconds timeout);
    ~ProbeThread();
    ProbeThread(const ProbeThread&) = delete;
    ProbeThread& operator=(const ProbeThread&) = delete;

    // Await waits until the probe ends, passing a stop request on to it, and
    // returns its outcome; call it once.
    ProbeOutcome Await(const ScanStop& stop);

private:
    WakeEvent m_wake;
    WakeEvent m_finished;
    ProbeOutcome m_outcome;
    std::thread m_thread;
};
