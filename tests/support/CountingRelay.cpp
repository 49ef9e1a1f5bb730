#include "support/CountingRelay.h"

#include "support/LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CountingRelay::CountingRelay(uint16_t targetPort)
    : m_targetPort(targetPort), m_acceptor("CountingRelay", [this](int client, int) { Pump(client); })
{
}

void CountingRelay::Pump(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = LoopbackAddress(m_targetPort);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        char buffer[16384];
        bool open = true;
        while (open) {
            pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_acceptor.StopDescriptor(), POLLIN, 0}};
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
