#include "scan/ScanHost.h"
#include "tls/ClassicHello.h"
#include "report/MemoryResultTable.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> ExpectedHello()
{
    std::vector<uint8_t> hello{0x16, 0x03, 0x01, 0x00, 0x41, 0x01, 0x00, 0x00, 0x3D, 0x03, 0x01};
    hello.insert(hello.end(), 32, 0x00);
    for (uint8_t byte : {0x00, 0x00, 0x16, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x09, 0x00, 0x64, 0x00,
                         0x62, 0x00, 0x03, 0x00, 0x06, 0x00, 0x13, 0x00, 0x12, 0x00, 0x63, 0x01, 0x00})
        hello.push_back(byte);
    return hello;
}

} // namespace

TEST(ProbeHello, BuildWritesTheSeventyBytesEvenOverAnOverwrittenBuffer)
{
    const std::vector<uint8_t> expected = ExpectedHello();
    ASSERT_EQ(expected.size(), 70u);
    BuildProbeHello();
    EXPECT_EQ(std::vector<uint8_t>(ProbeHello().begin(), ProbeHello().end()), expected);
    const_cast<ProbeHelloBytes&>(ProbeHello()).fill(0xEE);
    BuildProbeHello();
    EXPECT_EQ(std::vector<uint8_t>(ProbeHello().begin(), ProbeHello().end()), expected);
}

TEST(ProbeHello, PrepareProbeRecordsTheResultsListOwner)
{
    MemoryResultTable first;
    MemoryResultTable second;
    PrepareProbe(&first);
    EXPECT_EQ(ResultsListOwner(), &first);
    PrepareProbe(&second);
    EXPECT_EQ(ResultsListOwner(), &second);
}

// What reaches the server on the wire, byte for byte, on a first and a later scan.
TEST(ProbeHello, EveryScanSendsTheSameSeventyBytes)
{
    FakeServer server({ServerStep::Read(70), ServerStep::PauseFor(100ms), ServerStep::CloseConnection()});
    MemoryResultTable table;
    const std::atomic<int> stopScan{0};
    const ScanTarget target = LoopbackTarget(server.Port());
    // A server that closes at once would also get the modern hello; these are
    // the classic hello's bytes.
    ScanOptions classicOnly;
    classicOnly.classicOnly = true;
    ScanHost(table, target, stopScan, classicOnly);
    ScanHost(table, target, stopScan, classicOnly);

    ASSERT_TRUE(server.WaitForConnectionsDone(2, 5s));
    EXPECT_EQ(server.AcceptedConnections(), 2);
    EXPECT_EQ(server.Received(0), ExpectedHello());
    EXPECT_EQ(server.Received(1), ExpectedHello());
}
