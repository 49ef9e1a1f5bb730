#include "support/CountingRelay.h"

#include "support/LoopbackListener.h"

#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

CountingRelay::CountingRelay(uint16_t targetPort) : m_targetPort(targetPort)
{
    m_stopEvent = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopEvent < 0)
        throw std::runtime_error("CountingRelay: no stop event");
    m_listener = ListenOnLoopback(16, "CountingRelay", m_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

CountingRelay::~CountingRelay()
{
    const uint64_t one = 1;
    (void)!write(m_stopEvent, &one, sizeof one);
    m_acceptThread.join();
    for (std::thread& pump : m_pumps) {
        pump.join();
    }
    close(m_listener);
    close(m_stopEvent);
}

void CountingRelay::AcceptLoop()
{
    for (;;) {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            ++m_connections;
            m_pumps.emplace_back([this, client] { Pump(client); });
        }
    }
}

void CountingRelay::Pump(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = LoopbackAddress(m_targetPort);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        char buffer[16384];
        bool open = true;
        while (open) {
            pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
            if (poll(waits, 3, -1) < 0 || (waits[2].revents & POLLIN) != 0) {
                break;
            }
            for (int side = 0; side < 2 && open; ++side) {
                if (waits[side].revents == 0) {
                    continue;
                }
                const ssize_t count = read(waits[side].fd, buffer, sizeof buffer);
                open = count > 0 && write(waits[1 - side].fd, buffer, static_cast<size_t>(count)) == count;
            }
        }
    }
    if (server >= 0) {
        close(server);
    }
    close(client);
}
