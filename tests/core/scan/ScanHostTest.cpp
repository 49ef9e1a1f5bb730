#include "cert/CertificateDecoding.h"
#include "report/ResultRow.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

Bytes MakeCertificate(const std::string& commonName)
{
    return EcLeafDer(commonName, UtcTime(2020, 2, 29, 12), UtcTime(2099, 12, 31, 23, 59, 59));
}

// CertificateScript answers the classic hello with certificate after pause.
std::vector<ServerStep> CertificateScript(const Bytes& certificate, std::chrono::milliseconds pause)
{
    return {ServerStep::Read(70), ServerStep::PauseFor(pause),
            ServerStep::SendBytes(ClassicCertificateReply(certificate)),
            ServerStep::PauseFor(200ms)};
}

// LegacyAnswers answers the classic hello (whose record is 70 bytes long) with
// classicCertificate after pause, and the modern hello with modernCertificate at once.
FakeServer::ScriptChooser LegacyAnswers(const Bytes& classicCertificate, const Bytes& modernCertificate,
                                        std::chrono::milliseconds pause)
{
    return [=](const std::vector<uint8_t>& hello) {
        if (hello.size() == 70) {
            std::vector<ServerStep> script = CertificateScript(classicCertificate, pause);
            script.erase(script.begin()); // the hello has arrived
            return script;
        }
        return std::vector<ServerStep>{ServerStep::SendBytes(ClearReply(0x0303, modernCertificate)),
                                       ServerStep::PauseFor(200ms)};
    };
}

// ModernOnlyAnswers refuses the classic hello with an alert and answers the modern one.
FakeServer::ScriptChooser ModernOnlyAnswers(const Bytes& certificate)
{
    return [=](const std::vector<uint8_t>& hello) {
        if (hello.size() == 70)
            return std::vector<ServerStep>{ServerStep::SendBytes(TlsRecord(21, {2, 70})), ServerStep::CloseConnection()};
        return std::vector<ServerStep>{ServerStep::SendBytes(ClearReply(0x0303, certificate)),
                                       ServerStep::PauseFor(200ms)};
    };
}

ResultRow ValidRow(const std::string& subject, int port)
{
    return {"127.0.0.1", std::to_string(port), subject, "02/29/2020", "12/31/2099", StatusValid};
}

} // namespace

TEST(ScanHost, ResultNamesItsTargetAndTheRowsShowIt)
{
    const Bytes certificate = MakeCertificate("scan.test");
    FakeServer server(CertificateScript(certificate, 0ms));
    const ScanStop stop;
    // The Port column shows the number as read; the connection uses its low 16 bits.
    ScanTarget target = LoopbackTarget(server.Port() + 65536);
    target.serverName = "localhost";

    const ScanResult result = ScanHost(target, {}, stop);

    EXPECT_EQ(result.target.port, target.port);
    EXPECT_EQ(result.target.serverName, "localhost");
    EXPECT_EQ(result.addressText, "127.0.0.1");
    EXPECT_EQ(result.status, ProbeOk);
    EXPECT_EQ(result.certificate, certificate);
    EXPECT_EQ(FinishedRow(result), ValidRow("scan.test", target.port));
    EXPECT_EQ(ScanningRow(target), (ResultRow{"127.0.0.1", std::to_string(target.port), "", "", "",
                                              "Scanning for SSL certificate..."}));
    EXPECT_EQ(result.probe, ProbeKind::Classic);
}

// The row's status tells where the present falls in the certificate's validity period.
TEST(ScanHost, StatusTellsValidExpiredAndNotYetValidApart)
{
    const std::time_t now = std::time(nullptr);
    struct Case {
        const char* name;
        std::time_t notBefore;
        std::time_t notAfter;
        const char* statusText;
    };
    const Case cases[] = {
        {"valid", now - 86400, now + 86400, "This SSL certificate is VALID"},
        {"expired", now - 2 * 86400, now - 86400, "This SSL certificate is EXPIRED"},
        {"begins tomorrow", now + 86400, now + 2 * 86400, "This SSL certificate is NOT YET VALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(CertificateScript(EcLeafDer("dates.test", c.notBefore, c.notAfter), 0ms));
        const ScanResult result = ScanHost(LoopbackTarget(server.Port()), {}, ScanStop());
        EXPECT_EQ(result.status, ProbeOk);
        EXPECT_EQ(FinishedRow(result)[ColumnStatus], c.statusText);
        ASSERT_TRUE(result.facts.has_value());
        EXPECT_EQ(result.facts->notBefore, c.notBefore);
        EXPECT_EQ(result.facts->notAfter, c.notAfter);
    }
}

// The elapsed time covers the whole scan, so it holds the time the server kept it waiting.
TEST(ScanHost, ElapsedTimeHoldsTheServersPause)
{
    FakeServer server(CertificateScript(MakeCertificate("slow.test"), 250ms));
    const ScanResult result = ScanHost(LoopbackTarget(server.Port()), {}, ScanStop());
    EXPECT_EQ(result.status, ProbeOk);
    EXPECT_GE(result.elapsed, 250ms);
}

// Nothing is shared between scans: each result holds its own server's certificate,
// also when a fast scan starts and ends while a slow one waits for its reply.
TEST(ScanHost, TwoScansAtOnceKeepTheirOwnCertificates)
{
    const Bytes slowCertificate = MakeCertificate("slow.test");
    const Bytes fastCertificate = MakeCertificate("fast.test");
    FakeServer slow(CertificateScript(slowCertificate, 300ms));
    FakeServer fast(CertificateScript(fastCertificate, 0ms));
    const ScanStop stop;

    ScanResult slowResult;
    std::thread slowScan([&] { slowResult = ScanHost(LoopbackTarget(slow.Port()), {}, stop); });
    while (slow.Received(0).size() < 70)
        std::this_thread::sleep_for(5ms);
    const ScanResult fastResult = ScanHost(LoopbackTarget(fast.Port()), {}, stop);
    slowScan.join();

    EXPECT_EQ(fastResult.certificate, fastCertificate);
    EXPECT_EQ(FinishedRow(fastResult), ValidRow("fast.test", fast.Port()));
    EXPECT_EQ(slowResult.certificate, slowCertificate);
    EXPECT_EQ(FinishedRow(slowResult), ValidRow("slow.test", slow.Port()));
}

// A stop ends the scan as stopped wherever it comes: before the scan no
// connection is made, and a modern probe that is woken does not leave the
// classic probe's code in the row.
TEST(ScanHost, AStopEndsTheScanAsStopped)
{
    struct Case {
        const char* name;
        std::vector<ServerStep> script;
        bool stopFirst;       // request the stop before the scan
        int stopConnection;   // else: once this connection has the hello
        int connections;
    };
    const Case cases[] = {
        {"before the scan", {ServerStep::Read(70), ServerStep::Hold()}, true, 0, 0},
        // One byte is a short reply to the classic hello, and the start of a
        // record that never ends for the modern one.
        {"while the modern probe waits", {ServerStep::Read(70), ServerStep::SendBytes({22}), ServerStep::Hold()},
         false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server(c.script);
        ScanStop stop;
        if (c.stopFirst)
            stop.Request();
        ScanOptions options;
        options.timeout = 10min;
        ScanResult result;
        std::thread scan([&] { result = ScanHost(LoopbackTarget(server.Port()), options, stop); });
        if (!c.stopFirst) {
            while (server.Received(c.stopConnection).size() < 70)
                std::this_thread::sleep_for(5ms);
            stop.Request();
        }
        scan.join();
        EXPECT_EQ(result.status, ProbeStopped);
        EXPECT_EQ(FinishedRow(result), (ResultRow{"127.0.0.1", std::to_string(server.Port()), "", "", "",
                                                  "Scan stopped"}));
        EXPECT_EQ(server.AcceptedConnections(), c.connections);
    }
}

// Both probes start at once; the result is what asking one after the other
// decided: the classic certificate wins even when the modern one came first, the
// modern certificate counts after a refusal, and a silent host gives the classic
// probe's time-out.
TEST(ScanHost, BothProbesRaceAndTheClassicAnswerWins)
{
    const Bytes classicCertificate = MakeCertificate("classic.test");
    const Bytes modernCertificate = MakeCertificate("modern.test");
    struct Case {
        const char* label;
        std::unique_ptr<FakeServer> server;
        int status;
        ProbeKind probe;
        Bytes certificate;
    };
    Case cases[] = {
        {"both answer, the classic one later",
         std::make_unique<FakeServer>(LegacyAnswers(classicCertificate, modernCertificate, 300ms)), ProbeOk,
         ProbeKind::Classic, classicCertificate},
        {"the classic hello refused", std::make_unique<FakeServer>(ModernOnlyAnswers(modernCertificate)), ProbeOk,
         ProbeKind::Modern, modernCertificate},
        {"silent host", std::make_unique<FakeServer>(std::vector<ServerStep>{ServerStep::Hold()}),
         ProbeTimedOutReceive, ProbeKind::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ScanStop stop;
        ScanOptions options;
        options.timeout = 500ms;
        const ScanResult result = ScanHost(LoopbackTarget(c.server->Port()), options, stop);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.probe, c.probe);
        EXPECT_EQ(result.certificate, c.certificate);
    }
}
