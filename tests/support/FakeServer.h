#pragma once

#include "support/LoopbackAcceptor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One step of what a FakeServer does on each connection it accepts.
struct ServerStep {
    enum class Kind {
        ReadBytes,  // wait until count bytes in all have arrived (or 5 s pass)
        Send,       // send bytes
        Pause,      // wait for duration, still recording what arrives
        Close,      // orderly close
        Reset,      // abortive close: the peer sees a connection reset
        HoldSilent  // keep the connection open without answering until the server stops
    };
    Kind kind;
    std::vector<uint8_t> bytes;
    size_t count = 0;
    std::chrono::milliseconds duration{0};

    // ReadBytes waits for count bytes received in all on this connection.
    static ServerStep Read(size_t count) { return {Kind::ReadBytes, {}, count, {}}; }
    // SendBytes sends one chunk.
    static ServerStep SendBytes(std::vector<uint8_t> bytes) { return {Kind::Send, std::move(bytes), 0, {}}; }
    // PauseFor waits before the next step.
    static ServerStep PauseFor(std::chrono::milliseconds duration) { return {Kind::Pause, {}, 0, duration}; }
    static ServerStep CloseConnection() { return {Kind::Close, {}, 0, {}}; }
    static ServerStep ResetConnection() { return {Kind::Reset, {}, 0, {}}; }
    static ServerStep Hold() { return {Kind::HoldSilent, {}, 0, {}}; }
};

// FakeServer listens on a free 127.0.0.1 port, runs the same script on every
// connection it accepts (each on its own thread) and records the bytes each
// connection received. A script that ends without closing closes at its end.
// A server built with a chooser picks each connection's script by the first
// record the client sent, so it can answer two hellos differently.
class FakeServer {
public:
    using ScriptChooser = std::function<std::vector<ServerStep>(const std::vector<uint8_t>& firstRecord)>;

    explicit FakeServer(std::vector<ServerStep> script);
    explicit FakeServer(ScriptChooser chooser);
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Port returns the port it listens on.
    uint16_t Port() const { return m_acceptor.Port(); }
    // AcceptedConnections returns how many connections were accepted so far.
    int AcceptedConnections() const { return m_acceptor.Accepted(); }
    // Received returns the bytes connection index (0-based) has received so far.
    std::vector<uint8_t> Received(int index) const;
    // WaitForConnectionsDone waits until count connections have run their script.
    bool WaitForConnectionsDone(int count, std::chrono::milliseconds limit) const;

private:
    void Serve(int connection, int index);
    std::vector<ServerStep> ChooseScript(int connection, int index);
    bool Pump(int connection, int index, std::chrono::steady_clock::time_point until,
              size_t wanted);

    std::vector<ServerStep> m_script;
    ScriptChooser m_chooser;
    std::atomic<int> m_done{0};
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_received;
    // Last, so that its threads are joined before the members they use go.
    LoopbackAcceptor m_acceptor;
};
