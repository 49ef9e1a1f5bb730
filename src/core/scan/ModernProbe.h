#pragma once

#include "scan/HostRules.h"
#include "scan/ProbeOutcome.h"

#include <chrono>

class WakeEvent;

// ModernProbe asks the target once more for its first certificate, on a new
// connection and with the modern hello naming the target's server name (none
// when it is empty). One deadline, timeout from now, bounds the whole
// conversation; signalling wake ends any wait with ProbeStopped.
ProbeOutcome ModernProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake);
