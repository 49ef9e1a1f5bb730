#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// CountingRelay listens on a free 127.0.0.1 port and passes every connection on
// to a server on another loopback port, counting the connections, so a test can
// see how many times a probe connected to a real server.
class CountingRelay {
public:
    explicit CountingRelay(uint16_t targetPort);
    ~CountingRelay();
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    // Port returns the port it listens on.
    uint16_t Port() const { return m_port; }
    // Connections returns how many connections it accepted so far.
    int Connections() const { return m_connections.load(); }

private:
    void AcceptLoop();
    void Pump(int client);

    uint16_t m_targetPort;
    uint16_t m_port = 0;
    int m_listener = -1;
    int m_stopEvent = -1;
    std::atomic<int> m_connections{0};
    std::vector<std::thread> m_pumps;
    std::thread m_acceptThread;
};
