#include "support/CountingRelay.h"

#include "support/LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

void PassBytes(int client, uint16_t targetPort, int stop, std::string_view early)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = LoopbackAddress(targetPort);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
        write(server, early.data(), early.size()) == static_cast<ssize_t>(early.size())) {
        char buffer[16384];
        bool open = true;
        while (open) {
            pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop, POLLIN, 0}};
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
}

CountingRelay::CountingRelay(uint16_t targetPort)
    : m_targetPort(targetPort), m_acceptor("CountingRelay", [this](int client, int) { Pump(client); })
{
}

void CountingRelay::Pump(int client)
{
    PassBytes(client, m_targetPort, m_acceptor.StopDescriptor());
    close(client);
}
