#include "support/FakeServer.h"

#include <cerrno>
#include <poll.h>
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
    : m_script(std::move(script)),
      m_acceptor("FakeServer", [this](int connection, int index) { Serve(connection, index); })
{
}

FakeServer::FakeServer(ScriptChooser chooser)
    : m_chooser(std::move(chooser)),
      m_acceptor("FakeServer", [this](int connection, int index) { Serve(connection, index); })
{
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
        pollfd entries[2] = {{peerOpen ? connection : -1, POLLIN, 0}, {m_acceptor.StopDescriptor(), POLLIN, 0}};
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

// ChooseScript waits for the first whole record (5 s at most) and asks the
// chooser for the script; an empty script when the record never completes.
std::vector<ServerStep> FakeServer::ChooseScript(int connection, int index)
{
    constexpr size_t HeaderSize = 5;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    if (!Pump(connection, index, until, HeaderSize))
        return {};
    std::vector<uint8_t> record = Received(index);
    if (record.size() < HeaderSize)
        return {};
    const size_t recordSize = HeaderSize + (static_cast<size_t>(record[3]) << 8 | record[4]);
    if (!Pump(connection, index, until, recordSize))
        return {};
    record = Received(index);
    if (record.size() < recordSize)
        return {};
    record.resize(recordSize);
    return m_chooser(record);
}

void FakeServer::Serve(int connection, int index)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_received.size() <= static_cast<size_t>(index))
            m_received.resize(static_cast<size_t>(index) + 1);
    }
    const std::vector<ServerStep> script = m_chooser ? ChooseScript(connection, index) : m_script;
    const auto forever = std::chrono::steady_clock::time_point::max();
    bool open = true;
    for (const ServerStep& step : script) {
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
