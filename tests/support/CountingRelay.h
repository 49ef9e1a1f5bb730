#pragma once

#include "support/LoopbackAcceptor.h"

#include <cstdint>
#include <string_view>

// PassBytes connects to a server on targetPort of 127.0.0.1, sends it early (bytes
// of the client's already read) and passes bytes both ways between it and client
// until either side closes or stop becomes readable; it leaves client open.
void PassBytes(int client, uint16_t targetPort, int stop, std::string_view early = {});

// CountingRelay listens on a free 127.0.0.1 port and passes every connection on
// to a server on another loopback port, counting the connections, so a test can
// see how many times a probe connected to a real server.
class CountingRelay {
public:
    explicit CountingRelay(uint16_t targetPort);
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    // Port returns the port it listens on.
    uint16_t Port() const { return m_acceptor.Port(); }
    // Connections returns how many connections it accepted so far.
    int Connections() const { return m_acceptor.Accepted(); }

private:
    void Pump(int client);

    uint16_t m_targetPort;
    LoopbackAcceptor m_acceptor;
};
