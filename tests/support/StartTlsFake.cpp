/*
 * Play runs the script on each connection the acceptor hands over. It keeps one arrived buffer
 * across steps, so bytes read past an awaited text are kept. AwaitText and ReadMore poll the
 * connection together with the acceptor's stop descriptor, so a stopping fake breaks out of any
 * wait.
 */
#include "support/StartTlsFake.h"

#include "support/CountingRelay.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Each Await and the closing drain get at most this long, counted from their own start.
constexpr std::chrono::milliseconds AwaitLimit{5000};

} // namespace

StartTlsFake::StartTlsFake(std::vector<PlainStep> script, uint16_t tlsPort)
    : m_script(std::move(script)), m_tlsPort(tlsPort),
      m_acceptor("StartTlsFake", [this](int connection, int) { Play(connection); })
{
}

void StartTlsFake::Play(int connection)
{
    // A client may send its TLS hello right behind its last plain-text request.
    std::string arrived;
    for (const PlainStep& step : m_script) {
        bool goOn = true;
        switch (step.kind) {
        case PlainStep::Kind::Say:
            goOn = send(connection, step.text.data(), step.text.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(step.text.size());
            break;
        case PlainStep::Kind::Await:
            goOn = AwaitText(connection, step.text, arrived);
            break;
        case PlainStep::Kind::Relay:
            // arrived goes along so that bytes already read beyond the last awaited text reach the
            // TLS server too.
            PassBytes(connection, m_tlsPort, m_acceptor.StopDescriptor(), arrived);
            goOn = false;
            break;
        }
        if (!goOn)
            break;
    }
    // An orderly end: closing with the client's bytes unread would reset the connection.
    shutdown(connection, SHUT_WR);
    const auto until = std::chrono::steady_clock::now() + AwaitLimit;
    // Reads until the peer closes, the limit passes or the fake stops, throwing away what arrives.
    while (ReadMore(connection, until, arrived))
        arrived.clear();
    close(connection);
}

bool StartTlsFake::ReadMore(int connection, std::chrono::steady_clock::time_point until, std::string& arrived)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd waits[2] = {{connection, POLLIN, 0}, {m_acceptor.StopDescriptor(), POLLIN, 0}};
    // A stop signal ends reading even when data is waiting too, and a timeout or poll error ends
    // it like a close.
    if (left <= 0 || poll(waits, 2, static_cast<int>(left)) <= 0 || (waits[1].revents & POLLIN) != 0)
        return false;
    char buffer[4096];
    const ssize_t count = read(connection, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    arrived.append(buffer, static_cast<size_t>(count));
    return true;
}

bool StartTlsFake::AwaitText(int connection, const std::string& text, std::string& arrived)
{
    const auto until = std::chrono::steady_clock::now() + AwaitLimit;
    while (arrived.find(text) == std::string::npos) {
        if (!ReadMore(connection, until, arrived))
            return false;
    }
    // Only up to the first match is erased, so a text sent twice satisfies two Awaits in turn.
    arrived.erase(0, arrived.find(text) + text.size());
    return true;
}
