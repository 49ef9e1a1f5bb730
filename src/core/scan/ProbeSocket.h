#pragma once

#include "net/TcpSocket.h"
#include "scan/HostRules.h"

#include <cstddef>
#include <cstdint>
#include <span>

class WakeEvent;

// ProbeSocket is the connection of one probe: every call waits at most until its
// deadline, is woken by the stop's wake event, and answers with a ProbeStatus.
class ProbeSocket {
public:
    explicit ProbeSocket(const WakeEvent& wake) : m_wake(wake) {}

    // Connect opens the socket and connects to the target's address and the low
    // 16 bits of its port: ProbeOk, or 1, 2, 10 or ProbeStopped.
    int Connect(const ScanTarget& target, Deadline deadline);
    // SendAll sends every byte: ProbeOk, or 3, 9 or ProbeStopped.
    int SendAll(std::span<const uint8_t> bytes, Deadline deadline);
    // Receive makes one receive call; received 0 means the peer closed:
    // ProbeOk, or 4, 11 or ProbeStopped.
    int Receive(std::span<uint8_t> buffer, size_t& received, Deadline deadline);

private:
    TcpSocket m_socket;
    const WakeEvent& m_wake;
};
