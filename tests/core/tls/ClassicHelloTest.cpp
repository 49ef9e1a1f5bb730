#include "scan/ScanHost.h"
#include "tls/ClassicHello.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> ExpectedHello()
{
    constexpr uint8_t head[] = {0x16, 0x03, 0x01, 0x00, 0x41, 0x01, 0x00, 0x00, 0x3D, 0x03, 0x01};
    constexpr uint8_t tail[] = {0x00, 0x00, 0x16, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x09, 0x00, 0x64, 0x00,
                                0x62, 0x00, 0x03, 0x00, 0x06, 0x00, 0x13, 0x00, 0x12, 0x00, 0x63, 0x01, 0x00};
    // The 32 bytes between them, the random, are zero.
    std::vector<uint8_t> hello(std::size(head) + 32 + std::size(tail), 0x00);
    std::copy(std::begin(head), std::end(head), hello.begin());
    std::copy(std::begin(tail), std::end(tail), hello.end() - std::size(tail));
    return hello;
}

} // namespace

TEST(ClassicHello, IsTheSeventyBytesOfTheFixedHello)
{
    const std::vector<uint8_t> expected = ExpectedHello();
    ASSERT_EQ(expected.size(), 70u);
    EXPECT_EQ(std::vector<uint8_t>(ClassicHello.begin(), ClassicHello.end()), expected);
}

// What reaches the server on the wire, byte for byte, on a first and a later scan.
TEST(ClassicHello, EveryScanSendsTheSameSeventyBytes)
{
    FakeServer server({ServerStep::Read(70), ServerStep::PauseFor(100ms), ServerStep::CloseConnection()});
    const ScanTarget target = LoopbackTarget(server.Port());
    // A server that closes at once would also get the modern hello; these are
    // the classic hello's bytes.
    ScanOptions classicOnly;
    classicOnly.classicOnly = true;
    const ScanStop stop;
    ScanHost(target, classicOnly, stop);
    ScanHost(target, classicOnly, stop);

    ASSERT_TRUE(server.WaitForConnectionsDone(2, 5s));
    EXPECT_EQ(server.AcceptedConnections(), 2);
    EXPECT_EQ(server.Received(0), ExpectedHello());
    EXPECT_EQ(server.Received(1), ExpectedHello());
}
