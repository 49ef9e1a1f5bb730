#pragma once

#include "net/IpAddress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <sys/types.h>

class WakeEvent;

// The outcome of one bounded socket call.
enum class SocketResult {
    Done,     // the call completed
    Failed,   // the system reported an error
    TimedOut, // the deadline passed first
    Woken     // the wake event was signalled first
};

using SocketClock = std::chrono::steady_clock;
using Deadline = SocketClock::time_point;
inline constexpr Deadline NoDeadline = Deadline::max();

// TcpSocket is a non-blocking IPv4 or IPv6 TCP socket whose calls wait with poll until
// they can proceed, a deadline passes or a wake event is signalled. Closing a
// socket does not release a thread blocked on it; the wake event does.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Open creates a socket of the family; false when the system refuses one.
    bool Open(AddressFamily family);
    // IsOpen tells whether the socket holds a descriptor.
    bool IsOpen() const { return m_descriptor >= 0; }
    // Close releases the descriptor; closing a closed socket does nothing.
    void Close();
    // Connect connects to an address of the socket's family and port.
    SocketResult Connect(const IpAddress& address, uint16_t port, Deadline deadline, const WakeEvent* wake);
    // Send makes one send call with what the socket accepts; sent tells how much.
    SocketResult Send(const void* data, size_t size, size_t& sent, Deadline deadline,
                      const WakeEvent* wake);
    // Receive makes one receive call into buffer; received 0 means the peer closed.
    SocketResult Receive(void* buffer, size_t capacity, size_t& received, Deadline deadline,
                         const WakeEvent* wake);

private:
    SocketResult WaitUntilReady(short events, Deadline deadline, const WakeEvent* wake) const;
    SocketResult TransferWhenReady(short events, Deadline deadline, const WakeEvent* wake,
                                   const std::function<ssize_t()>& transfer, size_t& count);

    int m_descriptor = -1;
};
