#include "support/FullBacklogListener.h"

#include "support/LoopbackListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ConnectCompletes starts a non-blocking connect and tells whether it completed
// within a short wait; the socket is kept either way so the backlog stays full.
bool ConnectCompletes(const sockaddr_in& target, std::vector<int>& sockets)
{
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        throw std::runtime_error("FullBacklogListener: no socket");
    sockets.push_back(descriptor);
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return true;
    if (errno != EINPROGRESS)
        throw std::runtime_error("FullBacklogListener: connect refused");
    pollfd entry{descriptor, POLLOUT, 0};
    return poll(&entry, 1, 300) == 1;
}

} // namespace

FullBacklogListener::FullBacklogListener()
{
    m_listener = ListenOnLoopback(0, "FullBacklogListener", m_port);
    const sockaddr_in address = LoopbackAddress(m_port);
    // A backlog of 0 still queues a connection or two; fill until one hangs.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (!ConnectCompletes(address, m_fillers))
            return;
    }
    throw std::runtime_error("FullBacklogListener: the backlog never filled");
}

FullBacklogListener::~FullBacklogListener()
{
    for (int descriptor : m_fillers)
        close(descriptor);
    close(m_listener);
}
