#pragma once

#include "support/LoopbackAcceptor.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One step of the plain-text part a StartTlsFake plays on each connection.
struct PlainStep {
    enum class Kind {
        Say,   // send text
        Await, // wait until text has arrived since the last Await (5 s at most)
        Relay  // pass every further byte both ways to the TLS server
    };
    Kind kind;
    std::string text;

    static PlainStep Say(std::string text) { return {Kind::Say, std::move(text)}; }
    static PlainStep Await(std::string text) { return {Kind::Await, std::move(text)}; }
    static PlainStep Relay() { return {Kind::Relay, {}}; }
};

// StartTlsFake listens on a free 127.0.0.1 port and plays the same script on
// every connection: the plain-text part of a protocol that switches to TLS, then
// (at a Relay step) a real TLS server on tlsPort. A script that ends without
// relaying closes the connection, and so does a peer that stops short.
class StartTlsFake {
public:
    StartTlsFake(std::vector<PlainStep> script, uint16_t tlsPort);
    StartTlsFake(const StartTlsFake&) = delete;
    StartTlsFake& operator=(const StartTlsFake&) = delete;

    uint16_t Port() const { return m_acceptor.Port(); }

private:
    void Play(int connection);
    // AwaitText reads until text has arrived in arrived; what follows it stays there.
    bool AwaitText(int connection, const std::string& text, std::string& arrived);
    // ReadMore appends what arrives next to arrived; false once the peer closed,
    // until passed or the fake stops.
    bool ReadMore(int connection, std::chrono::steady_clock::time_point until, std::string& arrived);

    std::vector<PlainStep> m_script;
    uint16_t m_tlsPort;
    // Last, so that its threads are joined before the members they use go.
    LoopbackAcceptor m_acceptor;
};
