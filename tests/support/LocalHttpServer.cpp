#include "support/LocalHttpServer.h"

#include <cerrno>
#include <poll.h>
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
    : m_acceptor("LocalHttpServer", [this](int connection, int) { Answer(connection); })
{
}

std::string LocalHttpServer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_acceptor.Port());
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
// With -1 it waits only for the stop.
bool LocalHttpServer::WaitReadable(int descriptor)
{
    pollfd waits[2] = {{descriptor, POLLIN, 0}, {m_acceptor.StopDescriptor(), POLLIN, 0}};
    int ready = 0;
    do {
        ready = poll(waits, 2, -1);
    } while (ready < 0 && errno == EINTR);
    return (waits[1].revents & POLLIN) == 0;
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
    }
    if (reply.silent) {
        WaitReadable(-1);
        close(connection);
        return;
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
