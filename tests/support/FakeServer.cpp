#include "support/FakeServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point until)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

FakeServer::FakeServer(std::vector<ServerStep> script)
    : m_script(std::move(script))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_stopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 || m_stopEvent < 0
        || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 16) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("FakeServer: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

FakeServer::~FakeServer()
{
    const uint64_t one = 1;
    (void)!write(m_stopEvent, &one, sizeof one);
    m_acceptThread.join();
    for (std::thread& thread : m_connectionThreads)
        thread.join();
    close(m_listener);
    close(m_stopEvent);
}

std::vector<uint8_t> FakeServer::Received(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_received.size()))
        return {};
    return m_received[index];
}

bool FakeServer::WaitForConnectionsDone(int count, std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (m_done.load() < count) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void FakeServer::AcceptLoop()
{
    for (;;) {
        pollfd entries[2] = {{m_listener, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents & POLLIN)
            return;
        if (!(entries[0].revents & POLLIN))
            continue;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        int index;
        {
            std::lock_guard lock(m_mutex);
            index = static_cast<int>(m_received.size());
            m_received.emplace_back();
        }
        ++m_accepted;
        m_connectionThreads.emplace_back([this, connection, index] { Serve(connection, index); });
    }
}

// Pump records what arrives until the time passes, wanted bytes are in, the
// server stops or the peer closes; false when the server stops.
bool FakeServer::Pump(int connection, int index, std::chrono::steady_clock::time_point until,
                      size_t wanted)
{
    bool peerOpen = true;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (wanted > 0 && m_received[index].size() >= wanted)
                return true;
        }
        const int timeout = until == std::chrono::steady_clock::time_point::max() ? -1 : MillisecondsUntil(until);
        pollfd entries[2] = {{peerOpen ? connection : -1, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        const int ready = poll(entries, 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (entries[1].revents & POLLIN)
            return false;
        if (ready <= 0)
            return true;
        uint8_t chunk[4096];
        const ssize_t count = recv(connection, chunk, sizeof chunk, 0);
        if (count <= 0) {
            // The peer is gone: nothing more can arrive, but a hold still waits for the stop.
            peerOpen = false;
            if (wanted > 0)
                return true;
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_received[index].insert(m_received[index].end(), chunk, chunk + count);
    }
}

void FakeServer::Serve(int connection, int index)
{
    const auto forever = std::chrono::steady_clock::time_point::max();
    bool open = true;
    for (const ServerStep& step : m_script) {
        if (!open)
            break;
        switch (step.kind) {
        case ServerStep::Kind::ReadBytes:
            open = Pump(connection, index, std::chrono::steady_clock::now() + std::chrono::seconds(5),
                        step.count);
            break;
        case ServerStep::Kind::Send:
            open = send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL)
                == static_cast<ssize_t>(step.bytes.size());
            break;
        case ServerStep::Kind::Pause:
            open = Pump(connection, index, std::chrono::steady_clock::now() + step.duration, 0);
            break;
        case ServerStep::Kind::Close:
            open = false;
            break;
        case ServerStep::Kind::Reset: {
            const linger abortive{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            open = false;
            break;
        }
        case ServerStep::Kind::HoldSilent:
            Pump(connection, index, forever, 0);
            open = false;
            break;
        }
    }
    close(connection);
    ++m_done;
}
