#include "support/ParsedClientHello.h"

#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "scan/ScanHost.h"
#include "scan/ModernProbe.h"
#include "tls/ClassicHello.h"
#include "scan/ProbeStatus.h"
#include "report/MemoryResultTable.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

Bytes MakeCertificate()
{
    CertificateRequest request;
    request.subject = {{"CN", "modern.probe.test"}};
    request.notBefore = UtcTime(2021, 6, 7);
    request.notAfter = UtcTime(2096, 5, 4);
    request.key = KeyKind::EcP256;
    return TestCertificate::Make(request).Der();
}

Bytes Tls12Reply(const Bytes& certificate)
{
    const Bytes serverHello = TlsHandshake(2, Concat({{3, 3}, Filler(32, 0x11), {0}, {0xc0, 0x2b}, {0}}));
    return Concat({TlsRecord(22, serverHello, 0x0303),
                   TlsRecord(22, CertificateMessage(certificate, static_cast<uint32_t>(certificate.size())), 0x0303)});
}

struct ProbeOutcome {
    int status;
    MemoryResultTable::Row row;
};

ProbeOutcome RunModernProbe(uint16_t port, const std::string& serverName)
{
    MemoryResultTable table;
    PrepareProbe(&table);
    const int row = table.AppendRow("127.0.0.1");
    uint8_t buffer[10240];
    int length = sizeof buffer;
    const int status = ProbeHostModern(row, "127.0.0.1", port, serverName, buffer, length);
    return {status, table.RowAt(row)};
}

} // namespace

TEST(ModernProbe, ReadsTheReplyWithinTheTimeLimit)
{
    const Bytes certificate = MakeCertificate();
    const Bytes reply = Tls12Reply(certificate);
    const Bytes firstPart(reply.begin(), reply.begin() + 300);
    const Bytes rest(reply.begin() + 300, reply.end());
    struct Case {
        const char* label;
        std::vector<ServerStep> script;
        int status;
        std::string subject;
    };
    const Case cases[] = {
        {"reply in two segments",
         {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::PauseFor(50ms),
          ServerStep::SendBytes(rest), ServerStep::PauseFor(200ms)},
         ProbeOk, "modern.probe.test"},
        {"peer stalls after part of the reply",
         {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::Hold()}, ProbeTimedOutReceive, ""},
        {"peer closes mid-record", {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::CloseConnection()},
         ProbeCertificateIncomplete, ""},
        {"peer closes without a word", {ServerStep::Read(100), ServerStep::CloseConnection()}, ProbeReplyTooShort, ""},
        {"peer resets", {ServerStep::Read(100), ServerStep::ResetConnection()}, ProbeReceiveFailed, ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        std::filesystem::remove_all(CertificateCacheFolder());
        FakeServer server(testCase.script);
        const ProbeOutcome outcome = RunModernProbe(server.Port(), "localhost");
        EXPECT_EQ(outcome.status, testCase.status);
        EXPECT_EQ(outcome.row[ColumnSubject], testCase.subject);
        EXPECT_EQ(ReadCertificateCache("127.0.0.1"), testCase.status == ProbeOk ? certificate : Bytes{});

        const std::optional<ParsedClientHello> hello = ParsedClientHello::Parse(server.Received(0));
        ASSERT_TRUE(hello.has_value());
        EXPECT_EQ(hello->ServerName(), "localhost");
    }
}

TEST(ModernProbe, NothingListeningIsAFailedConnect)
{
    EXPECT_EQ(RunModernProbe(FreeLoopbackPort(), "").status, ProbeConnectFailed);
}

// The second probe follows only the codes by which a server of today refuses the
// classic hello; its own failure leaves the classic probe's text in the row.
TEST(ModernProbe, ScanAsksOnceMoreOnlyAfterARefusal)
{
    const Bytes alert = TlsRecord(21, {2, 70}, 0x0303);
    struct Case {
        const char* label;
        std::vector<ServerStep> script;
        bool classicOnly;
        std::string status;
        int connections;
    };
    const Case cases[] = {
        {"alert to both hellos", {ServerStep::Read(70), ServerStep::SendBytes(alert), ServerStep::CloseConnection()},
         false, "Error: Improper response received from this host", 2},
        {"alert, classic only", {ServerStep::Read(70), ServerStep::SendBytes(alert), ServerStep::CloseConnection()},
         true, "Error: Improper response received from this host", 1},
        {"silent host is not asked again", {ServerStep::Hold()}, false, "Remote host did not respond in time", 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        FakeServer server(testCase.script);
        MemoryResultTable table;
        const std::atomic<int> stopScan{0};
        const ScanTarget target = LoopbackTarget(server.Port());
        ScanOptions options;
        options.classicOnly = testCase.classicOnly;
        ASSERT_EQ(ScanHost(table, target, stopScan, options), 0);
        EXPECT_EQ(table.Cell(0, ColumnStatus), testCase.status);
        EXPECT_EQ(table.Cell(0, ColumnSubject), "");
        EXPECT_EQ(server.AcceptedConnections(), testCase.connections);
    }
}
