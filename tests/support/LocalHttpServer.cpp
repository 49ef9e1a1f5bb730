#include "support/LocalHttpServer.h"

#include "support/LoopbackListener.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

HttpReply AnswerReply(std::string body, std::string statusLine, std::string extraHeaders)
{
    HttpReply reply;
    reply.statusLine = std::move(statusLine);
    reply.extraHeaders = std::move(extraHeaders);
    reply.body = std::move(body);
    return reply;
}

HttpReply SilentReply()
{
    HttpReply reply;
    reply.silent = true;
    return reply;
}

LocalHttpServer::LocalHttpServer()
{
    if (pipe(m_wake) != 0)
        throw std::runtime_error("LocalHttpServer: no wake-up pipe");
    m_listener = ListenOnLoopback(16, "LocalHttpServer", m_port);
    m_thread = std::thread(&LocalHttpServer::Serve, this);
}

LocalHttpServer::~LocalHttpServer()
{
    if (m_wake[1] >= 0)
        (void)!write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int connection : m_heldConnections)
        close(connection);
    for (int descriptor : {m_listener, m_wake[0], m_wake[1]}) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

std::string LocalHttpServer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void LocalHttpServer::SetReply(HttpReply reply)
{
    SetReplies({std::move(reply)});
}

void LocalHttpServer::SetReplies(std::vector<HttpReply> replies)
{
    std::lock_guard lock(m_mutex);
    m_replies = std::move(replies);
    m_nextReply = 0;
}

std::vector<std::string> LocalHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Waits until the descriptor can be read; false once the server is asked to stop.
bool LocalHttpServer::WaitReadable(int descriptor)
{
    pollfd waits[2] = {{descriptor, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    int ready = 0;
    do {
        ready = poll(waits, 2, -1);
    } while (ready < 0 && errno == EINTR);
    return (waits[1].revents & POLLIN) == 0;
}

void LocalHttpServer::Serve()
{
    while (WaitReadable(m_listener)) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            Answer(connection);
    }
}

void LocalHttpServer::Answer(int connection)
{
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (!WaitReadable(connection)) {
            close(connection);
            return;
        }
        const ssize_t got = recv(connection, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        head.append(chunk, static_cast<std::size_t>(got));
    }

    HttpReply reply;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(head.substr(0, head.find("\r\n\r\n") + 2));
        reply = m_replies[m_nextReply];
        if (m_nextReply + 1 < m_replies.size())
            ++m_nextReply;
        if (reply.silent) {
            m_heldConnections.push_back(connection);
            return;
        }
    }
    const std::string response = reply.statusLine + "\r\nContent-Length: " + std::to_string(reply.body.size())
                                 + "\r\nConnection: close\r\n" + reply.extraHeaders + "\r\n" + reply.body;
    // The client may stop reading early (a full buffer); a failed send just ends the answer.
    for (std::size_t sent = 0; sent < response.size();) {
        const ssize_t count = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            break;
        sent += static_cast<std::size_t>(count);
    }
    close(connection);
}
