/*
 * Wraps a non-blocking descriptor so that each connect, send or receive waits in poll on the
 * socket and on an optional wake descriptor, bounded by a steady-clock deadline. WaitUntilReady
 * does the waiting. TransferWhenReady repeats a wait followed by the call until the call gets past
 * EAGAIN. Connect waits once for writability and then reads the pending error. Every call reports
 * Failed on a socket that Open has not opened.
 */
#include "net/TcpSocket.h"

#include "net/WakeEvent.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// PollTimeout turns a deadline into poll's milliseconds, rounded up so that a
// wait never ends before its deadline; -1 waits without bound.
int PollTimeout(Deadline deadline)
{
    if (deadline == NoDeadline)
        return -1;
    const auto left = deadline - SocketClock::now();
    if (left <= SocketClock::duration::zero())
        return 0;
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // Very long waits are capped so the cast to int cannot overflow. Rounding up turns, for
    // example, 1.5 ms left into 2.
    return milliseconds > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(milliseconds);
}

} // namespace

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Open(AddressFamily family)
{
    // Reopening first closes any earlier descriptor so that it is not leaked.
    Close();
    m_descriptor = socket(family == AddressFamily::IPv4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    return m_descriptor >= 0;
}

void TcpSocket::Close()
{
    if (m_descriptor >= 0) {
        close(m_descriptor);
        m_descriptor = -1;
    }
}

SocketResult TcpSocket::WaitUntilReady(short events, Deadline deadline, const WakeEvent* wake) const
{
    // poll skips an entry with a negative fd, so without a valid wake event only the socket is
    // watched.
    pollfd entries[2] = {{m_descriptor, events, 0}, {-1, POLLIN, 0}};
    if (wake && wake->IsValid())
        entries[1].fd = wake->Descriptor();
    for (;;) {
        // The timeout is recomputed on each retry after EINTR, so an interrupted wait still ends
        // at the deadline.
        const int ready = poll(entries, 2, PollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return SocketResult::Failed;
        // The wake is checked before the timeout and before the socket's readiness, so a signalled
        // event wins even when the socket is also ready.
        if (entries[1].revents & POLLIN)
            return SocketResult::Woken;
        if (ready == 0)
            return SocketResult::TimedOut;
        // Errors and hang-ups are left for the call itself to report.
        return SocketResult::Done;
    }
}

SocketResult TcpSocket::Connect(const IpAddress& address, uint16_t port, Deadline deadline,
                                const WakeEvent* wake)
{
    if (m_descriptor < 0)
        return SocketResult::Failed;
    sockaddr_storage target{};
    const socklen_t size = address.SocketAddress(port, target);
    // A non-blocking connect may still finish at once, and then there is nothing to wait for.
    if (connect(m_descriptor, reinterpret_cast<const sockaddr*>(&target), size) == 0)
        return SocketResult::Done;
    // EINTR is treated like EINPROGRESS: the attempt goes on, and the wait and SO_ERROR below
    // decide its outcome.
    if (errno != EINPROGRESS && errno != EINTR)
        return SocketResult::Failed;
    const SocketResult waited = WaitUntilReady(POLLOUT, deadline, wake);
    if (waited != SocketResult::Done)
        return waited;
    int error = 0;
    socklen_t errorSize = sizeof error;
    // Writability only shows that the attempt ended; SO_ERROR tells whether it succeeded, for
    // example by reporting ECONNREFUSED.
    if (getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0 || error != 0)
        return SocketResult::Failed;
    return SocketResult::Done;
}

SocketResult TcpSocket::TransferWhenReady(short events, Deadline deadline, const WakeEvent* wake,
                                         const std::function<ssize_t()>& transfer, size_t& count)
{
    count = 0;
    if (m_descriptor < 0)
        return SocketResult::Failed;
    for (;;) {
        const SocketResult waited = WaitUntilReady(events, deadline, wake);
        if (waited != SocketResult::Done)
            return waited;
        // When readiness was spurious the call fails with EAGAIN, and the loop waits again against
        // the same deadline.
        const ssize_t transferred = transfer();
        if (transferred >= 0) {
            count = static_cast<size_t>(transferred);
            return SocketResult::Done;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return SocketResult::Failed;
    }
}

SocketResult TcpSocket::Send(const void* data, size_t size, size_t& sent, Deadline deadline,
                             const WakeEvent* wake)
{
    return TransferWhenReady(POLLOUT, deadline, wake,
                             [&] { return send(m_descriptor, data, size, MSG_NOSIGNAL); }, sent);
}

SocketResult TcpSocket::Receive(void* buffer, size_t capacity, size_t& received, Deadline deadline,
                                const WakeEvent* wake)
{
    return TransferWhenReady(POLLIN, deadline, wake,
                             [&] { return recv(m_descriptor, buffer, capacity, 0); }, received);
}
