/*
 * Tests TcpSocket against loopback peers. Each Connect, Send and Receive takes a deadline and an
 * optional WakeEvent and returns a SocketResult: Done, Failed, TimedOut or Woken. A FakeServer
 * plays a scripted series of reads, sends, holds, closes and resets; a FullBacklogListener keeps a
 * connect from completing; a raw IPv6 listener checks bytes directly. Blocking tests run the
 * socket call on the test thread while another thread signals the wake event.
 */
#include "net/TcpSocket.h"
#include "net/WakeEvent.h"
#include "support/FakeServer.h"
#include "support/FullBacklogListener.h"
#include "support/LoopbackListener.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const IpAddress Loopback = IpAddress::FromIpv4(INADDR_LOOPBACK);

// Deadlines are absolute points on SocketClock, so In turns a wait length into one measured from
// now.
Deadline In(std::chrono::milliseconds wait)
{
    return SocketClock::now() + wait;
}

// Signalled tells whether the wake event's descriptor reads as signalled.
bool Signalled(const WakeEvent& wake)
{
    // A zero timeout polls without blocking; the result is true only when the descriptor reports
    // POLLIN, so it shows whether a signal is still pending.
    pollfd entry{wake.Descriptor(), POLLIN, 0};
    return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN);
}

} // namespace

TEST(TcpSocket, ConnectToAClosedPortFails)
{
    TcpSocket socket;
    ASSERT_TRUE(socket.Open(AddressFamily::IPv4));
    // No one listens on the free port, so the connect fails well before the five-second deadline
    // instead of timing out.
    EXPECT_EQ(socket.Connect(Loopback, FreeLoopbackPort(), In(5s), nullptr), SocketResult::Failed);
}

TEST(TcpSocket, CallsOnAClosedSocketFail)
{
    TcpSocket socket;
    uint8_t byte = 0;
    // count starts at 1 so the check below shows that a failed Send resets it to 0.
    size_t count = 1;
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.Connect(Loopback, 1, In(1s), nullptr), SocketResult::Failed);
    EXPECT_EQ(socket.Send(&byte, 1, count, In(1s), nullptr), SocketResult::Failed);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(socket.Receive(&byte, 1, count, In(1s), nullptr), SocketResult::Failed);
}

TEST(TcpSocket, SendsAndReceivesThroughTheFakeServer)
{
    // The server reads the 5 sent bytes, answers with 6, then closes.
    FakeServer server({ServerStep::Read(5), ServerStep::SendBytes({'w', 'o', 'r', 'l', 'd', '!'}),
                       ServerStep::CloseConnection()});
    TcpSocket socket;
    ASSERT_TRUE(socket.Open(AddressFamily::IPv4));
    ASSERT_EQ(socket.Connect(Loopback, server.Port(), In(5s), nullptr), SocketResult::Done);
    size_t sent = 0;
    ASSERT_EQ(socket.Send("hello", 5, sent, In(5s), nullptr), SocketResult::Done);
    EXPECT_EQ(sent, 5u);

    std::string reply;
    // A three-byte buffer forces the reply to come in pieces; Done with zero bytes is the orderly
    // close that ends the loop.
    for (;;) {
        char buffer[3];
        size_t received = 0;
        ASSERT_EQ(socket.Receive(buffer, sizeof buffer, received, In(5s), nullptr), SocketResult::Done);
        EXPECT_LE(received, sizeof buffer);
        if (received == 0)
            break;
        reply.append(buffer, received);
    }
    EXPECT_EQ(reply, "world!");
    // Waits for the server to finish its script before reading what it received.
    ASSERT_TRUE(server.WaitForConnectionsDone(1, 5s));
    EXPECT_EQ(server.AcceptedConnections(), 1);
    const std::vector<uint8_t> expected{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(server.Received(0), expected);
}

TEST(TcpSocket, AResetConnectionFailsTheReceive)
{
    // Unlike an orderly close, a reset makes Receive return Failed rather than Done with zero
    // bytes.
    FakeServer server({ServerStep::Read(1), ServerStep::ResetConnection()});
    TcpSocket socket;
    ASSERT_TRUE(socket.Open(AddressFamily::IPv4));
    ASSERT_EQ(socket.Connect(Loopback, server.Port(), In(5s), nullptr), SocketResult::Done);
    size_t count = 0;
    ASSERT_EQ(socket.Send("x", 1, count, In(5s), nullptr), SocketResult::Done);
    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, count, In(5s), nullptr), SocketResult::Failed);
}

// A hanging connect and a silent peer each end by the deadline, or at once by
// the wake event, whichever another thread gives first.
TEST(TcpSocket, BlockedCallsEndByDeadlineOrWakeEvent)
{
    FullBacklogListener hanging;
    FakeServer silent({ServerStep::Hold()});
    struct Case {
        const char* name;
        bool receive;
        bool wake;
        SocketResult expected;
    };
    // Deadline cases wait 200 ms with no waker; wake cases use NoDeadline so only the signal can
    // end the call.
    const Case cases[] = {
        {"connect, deadline", false, false, SocketResult::TimedOut},
        {"connect, woken", false, true, SocketResult::Woken},
        {"receive, deadline", true, false, SocketResult::TimedOut},
        {"receive, woken", true, true, SocketResult::Woken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpSocket socket;
        ASSERT_TRUE(socket.Open(AddressFamily::IPv4));
        WakeEvent wake;
        ASSERT_TRUE(wake.IsValid());
        EXPECT_FALSE(Signalled(wake));
        std::thread waker;
        if (c.wake)
            waker = std::thread([&wake] {
                // The 100 ms delay lets the socket call start blocking before the signal arrives.
                std::this_thread::sleep_for(100ms);
                wake.Signal();
            });
        const Deadline deadline = c.wake ? NoDeadline : In(200ms);
        SocketResult result;
        if (c.receive) {
            // Receive cases connect first without the wake event; the held server never sends, so
            // the receive can only end by deadline or signal.
            ASSERT_EQ(socket.Connect(Loopback, silent.Port(), In(5s), nullptr), SocketResult::Done);
            char buffer[16];
            size_t received = 0;
            result = socket.Receive(buffer, sizeof buffer, received, deadline, &wake);
        } else {
            result = socket.Connect(Loopback, hanging.Port(), deadline, &wake);
        }
        // Joined before the checks, since destroying a joinable std::thread terminates the
        // program.
        if (waker.joinable())
            waker.join();
        EXPECT_EQ(result, c.expected);
        // The socket call does not consume the signal, so it stays signalled only in the wake
        // cases.
        EXPECT_EQ(Signalled(wake), c.wake);
    }
}

TEST(WakeEvent, ASignalBeforeTheWaitStillReleasesIt)
{
    FakeServer silent({ServerStep::Hold()});
    TcpSocket socket;
    ASSERT_TRUE(socket.Open(AddressFamily::IPv4));
    ASSERT_EQ(socket.Connect(Loopback, silent.Port(), In(5s), nullptr), SocketResult::Done);
    WakeEvent wake;
    // Signalled before any wait, and both receives still return Woken, so the event stays set.
    wake.Signal();
    char buffer[4];
    size_t received = 0;
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, received, NoDeadline, &wake), SocketResult::Woken);
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, received, NoDeadline, &wake), SocketResult::Woken);
}

TEST(TcpSocket, ConnectsToIpv6LoopbackAndSends)
{
    uint16_t port = 0;
    const int listener = ListenOnIpv6Loopback(port);
    // A negative descriptor means the machine has no ::1, so the test is skipped rather than
    // failed.
    if (listener < 0)
        GTEST_SKIP() << "this machine has no ::1";
    TcpSocket socket;
    ASSERT_TRUE(socket.Open(AddressFamily::IPv6));
    ASSERT_EQ(socket.Connect(*IpAddress::ReadIpv6Text("::1"), port, In(5s), nullptr), SocketResult::Done);
    size_t sent = 0;
    ASSERT_EQ(socket.Send("six", 3, sent, In(5s), nullptr), SocketResult::Done);
    // accept can run after the send because the kernel completed the connection in the listen
    // backlog; MSG_WAITALL then waits for all 3 bytes.
    const int accepted = accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    char buffer[3] = {};
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, MSG_WAITALL), 3);
    EXPECT_EQ(std::string(buffer, 3), "six");
    close(accepted);
    close(listener);
}

// An address of the other family fails the connect rather than reaching some other host.
TEST(TcpSocket, AnAddressOfTheOtherFamilyFails)
{
    TcpSocket ipv4;
    ASSERT_TRUE(ipv4.Open(AddressFamily::IPv4));
    // An IPv4 socket given an IPv6 address fails, and so does an IPv6 socket given an IPv4
    // address; the second half is skipped where no IPv6 socket opens.
    EXPECT_EQ(ipv4.Connect(*IpAddress::ReadIpv6Text("::1"), 1, In(1s), nullptr), SocketResult::Failed);
    TcpSocket ipv6;
    if (!ipv6.Open(AddressFamily::IPv6))
        GTEST_SKIP() << "this machine has no IPv6";
    EXPECT_EQ(ipv6.Connect(Loopback, 1, In(1s), nullptr), SocketResult::Failed);
}
