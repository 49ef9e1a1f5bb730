#pragma once

#include "scan/HostRules.h"
#include "scan/ProbeOutcome.h"

#include <chrono>

class WakeEvent;

// ClassicProbe asks the target for its first certificate with the fixed TLS 1.0
// hello. One deadline, timeout from now, bounds the connect, the send and the
// first receive; a certificate that did not fit into the first receive gets one
// further receive, bounded by timeout again. Signalling wake ends any wait with
// ProbeStopped. The certificate is that of the reply as it arrived, undecoded.
ProbeOutcome ClassicProbe(const ScanTarget& target, std::chrono::milliseconds timeout, const WakeEvent& wake);
