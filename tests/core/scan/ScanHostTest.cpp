#include "cert/CertificateDecoding.h"
#include "scan/ScanHost.h"
#include "tls/ClassicHello.h"
#include "report/MemoryResultTable.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using namespace std::chrono_literals;

} // namespace

TEST(ScanHost, AStopRequestBeforeTheRowAddsNothingButStillPrepares)
{
    MemoryResultTable table;
    PrepareProbe(nullptr);
    const std::atomic<int> stopScan{1};
    EXPECT_EQ(ScanHost(table, LoopbackTarget(FreeLoopbackPort()), stopScan), -1);
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(ResultsListOwner(), &table);
}

TEST(ScanHost, AppendsOneRowPerScanWithTheProbesResult)
{
    CertificateRequest request;
    request.subject = {{"CN", "scan.test"}};
    request.notBefore = UtcTime(2020, 2, 29, 12);
    request.notAfter = UtcTime(2099, 12, 31, 23, 59, 59);
    request.key = KeyKind::EcP256;
    const Bytes certificate = TestCertificate::Make(request).Der();
    const Bytes reply = TlsRecord(
        22, Concat({ServerHelloMessage(70), CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()))}));
    FakeServer server({ServerStep::Read(70), ServerStep::SendBytes(reply), ServerStep::PauseFor(200ms)});
    const int closedPort = FreeLoopbackPort();

    MemoryResultTable table;
    const std::atomic<int> stopScan{0};
    EXPECT_EQ(ScanHost(table, LoopbackTarget(server.Port()), stopScan), 0);
    EXPECT_EQ(ScanHost(table, LoopbackTarget(closedPort), stopScan), 1);
    // The Port column shows the number as read; the connection uses its low 16 bits.
    EXPECT_EQ(ScanHost(table, LoopbackTarget(server.Port() + 65536), stopScan), 2);

    EXPECT_EQ(table.RowAt(0), (MemoryResultTable::Row{"127.0.0.1", std::to_string(server.Port()), "scan.test",
                                                      "02/29/2020", "12/31/2099", StatusValid}));
    EXPECT_EQ(table.RowAt(1), (MemoryResultTable::Row{"127.0.0.1", std::to_string(closedPort), "", "", "",
                                                      "No SSL service running on this host"}));
    EXPECT_EQ(table.Cell(2, ColumnPort), std::to_string(server.Port() + 65536));
    EXPECT_EQ(table.Cell(2, ColumnStatus), StatusValid);
    EXPECT_EQ(server.AcceptedConnections(), 2);
}
