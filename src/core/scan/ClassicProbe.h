#pragma once

#include "scan/HostRules.h"
#include "scan/ProbeOutcome.h"

#include <chrono>

class WakeEvent;

// ClassicProbe asks the target for its certificates with the fixed TLS 1.0
// hello. One deadline, timeout from now, bounds the connect, the send and the
// first receive; a leaf that did not fit into the first receive gets one further
// receive, bounded by timeout again, and the leaf alone decides the code. The
// certificates behind a whole leaf are read on, under a further timeout, and
// kept as far as they arrived. Signalling wake ends any wait with ProbeStopped.
// The certificates are those of the reply as it arrived, undecoded. The
// target's STARTTLS preamble, if any, runs first under the same deadline.
ProbeOutcome ClassicProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake);
