#pragma once

#include "scan/HostRules.h"
#include "scan/ProbeOutcome.h"

#include <chrono>

class WakeEvent;

// ModernProbe asks the target for its certificates, on a connection of its
// own and with the modern hello naming the target's server name (none when it
// is empty); a server that turns that hello away, by a close or a reset before
// any reply or with an alert as its first record, is asked once more with the
// plain hello on a new connection. One deadline, timeout from now, bounds both;
// signalling wake ends any wait with ProbeStopped. Each connection runs the
// target's STARTTLS preamble, if any, before its hello.
ProbeOutcome ModernProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake);
