#pragma once

#include "net/WakeEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// LoopbackAcceptor listens on a free 127.0.0.1 port and runs a handler on its
// own thread for every connection it accepts, until it is destroyed. A handler
// owns its connection and must return once the stop descriptor becomes readable.
class LoopbackAcceptor {
public:
    // The handler gets the connection and its 0-based number in accept order.
    using Handler = std::function<void(int connection, int index)>;

    // owner names the server in the error thrown when the system refuses.
    LoopbackAcceptor(const char* owner, Handler handler);
    ~LoopbackAcceptor();
    LoopbackAcceptor(const LoopbackAcceptor&) = delete;
    LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

    // Port returns the port it listens on.
    uint16_t Port() const { return m_port; }
    // Accepted returns how many connections were accepted so far.
    int Accepted() const { return m_accepted.load(); }
    // StopDescriptor returns a descriptor that becomes readable when the acceptor stops.
    int StopDescriptor() const { return m_stop.Descriptor(); }

private:
    void AcceptLoop();

    WakeEvent m_stop;
    Handler m_handler;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<int> m_accepted{0};
    std::vector<std::thread> m_handlerThreads;
    std::thread m_acceptThread;
};
