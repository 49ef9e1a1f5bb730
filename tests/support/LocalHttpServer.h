#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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

// LocalHttpServer answers HTTP requests on 127.0.0.1 with canned replies, one
// connection at a time, and records every request head it read.
class LocalHttpServer {
public:
    LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer();

    // Address returns "127.0.0.1:" and the port it listens on.
    std::string Address() const;
    // SetReply sets what the following requests are answered with.
    void SetReply(HttpReply reply);
    // SetReplies answers the following requests in turn; the last reply repeats.
    void SetReplies(std::vector<HttpReply> replies);
    // Requests returns the request heads received so far, up to the blank line.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    void Answer(int connection);
    bool WaitReadable(int descriptor);

    int m_listener = -1;
    uint16_t m_port = 0;
    int m_wake[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::vector<HttpReply> m_replies{HttpReply{}};
    std::size_t m_nextReply = 0;
    std::vector<std::string> m_requests;
    std::vector<int> m_heldConnections;
    std::thread m_thread;
};
