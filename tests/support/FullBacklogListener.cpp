#include "support/FullBacklogListener.h"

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
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 0) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("FullBacklogListener: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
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
