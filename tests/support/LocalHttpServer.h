#pragma once

#include "support/LoopbackAcceptor.h"

#include <mutex>
#include <string>
#include <vector>

// One canned answer of the local HTTP server.
struct HttpReply {
    std::string statusLine = "HTTP/1.1 200 OK";
    std::string extraHeaders; // each ending in "\r\n"
    std::string body;
    bool silent = false;      // accept, read the request, never answer
};

// AnswerReply returns a reply with a status line, a body and extra header lines.
HttpReply AnswerReply(std::string body, std::string statusLine = "HTTP/1.1 200 OK", std::string extraHeaders = "");
// SilentReply returns a reply that never comes.
HttpReply SilentReply();

// LocalHttpServer answers HTTP requests on 127.0.0.1 with canned replies, each
// connection on its own thread, and records every request head it read.
class LocalHttpServer {
public:
    LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Address returns "127.0.0.1:" and the port it listens on.
    std::string Address() const;
    // SetReply sets what the following requests are answered with.
    void SetReply(HttpReply reply);
    // SetReplies answers the following requests in turn; the last reply repeats.
    void SetReplies(std::vector<HttpReply> replies);
    // Requests returns the request heads received so far, up to the blank line.
    std::vector<std::string> Requests() const;

private:
    void Answer(int connection);
    bool WaitReadable(int descriptor);

    mutable std::mutex m_mutex;
    std::vector<HttpReply> m_replies{HttpReply{}};
    std::size_t m_nextReply = 0;
    std::vector<std::string> m_requests;
    // Last, so that its threads are joined before the members they use go.
    LoopbackAcceptor m_acceptor;
};
