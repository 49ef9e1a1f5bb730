#include "support/LoopbackAcceptor.h"

#include "support/LoopbackListener.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

LoopbackAcceptor::LoopbackAcceptor(const char* owner, Handler handler)
    : m_handler(std::move(handler))
{
    if (!m_stop.IsValid())
        throw std::runtime_error(std::string(owner) + ": no stop event");
    m_listener = ListenOnLoopback(16, owner, m_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackAcceptor::~LoopbackAcceptor()
{
    m_stop.Signal();
    m_acceptThread.join();
    for (std::thread& thread : m_handlerThreads)
        thread.join();
    close(m_listener);
}

void LoopbackAcceptor::AcceptLoop()
{
    for (;;) {
        pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_stop.Descriptor(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents & POLLIN)
            return;
        if (!(entries[0].revents & POLLIN))
            continue;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const int index = m_accepted++;
        m_handlerThreads.emplace_back([this, connection, index] { m_handler(connection, index); });
    }
}
