/*
 * Drives ModernProbe directly, and ScanHost with both probes, against FakeServer scripts that
 * split, stall, close, reset or refuse. Each outcome is checked by status, chain, version, suite
 * and the number of connections the server accepted. ParsedClientHello decodes what the fake
 * server received, so the tests also check the hello the probe sent, including the plainer second
 * hello for servers that refuse TLS 1.3 extensions. The scan tests clear the certificate cache
 * first, then check that the leaf is what gets cached.
 */
#include "support/ParsedClientHello.h"

#include "cert/CertificateCache.h"
#include "scan/ModernProbe.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/Tls13TestServer.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Short enough that cases ending in a stall or silence finish in half a second each.
constexpr std::chrono::milliseconds ShortTimeout{500};

Bytes MakeCertificate()
{
    return EcLeafDer("modern.probe.test", UtcTime(2021, 6, 7), UtcTime(2096, 5, 4));
}

ProbeOutcome RunModernProbe(uint16_t port, const std::string& serverName)
{
    // The server name is overwritten so each caller decides whether the hello carries one; the
    // WakeEvent is never signalled.
    ScanTarget target = LoopbackTarget(port);
    target.serverName = serverName;
    const WakeEvent wake;
    return ModernProbe(target, ShortTimeout, wake);
}

} // namespace

TEST(ModernProbe, ReadsTheReplyWithinTheTimeLimit)
{
    const Bytes certificate = MakeCertificate();
    const Bytes reply = ClearReply(0x0303, certificate);
    // The split at byte 300 keeps the whole ServerHello in the first part, as helloRead in the
    // partial cases shows, but not the whole certificate.
    const Bytes firstPart(reply.begin(), reply.begin() + 300);
    const Bytes rest(reply.begin() + 300, reply.end());
    struct Case {
        const char* label;
        std::vector<ServerStep> script;
        int status;
        bool helloRead; // the ServerHello arrived
        int connections; // 2 when the server turned the modern hello away
    };
    // Where the reply stops picks the status. A stall after some data times out, a close
    // mid-record leaves the certificate incomplete, and a close or reset before any byte ends as
    // too short or as a failed receive with a second connection. A silent peer times out on one
    // connection.
    const Case cases[] = {
        {"reply in two segments",
         {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::PauseFor(50ms),
          ServerStep::SendBytes(rest), ServerStep::PauseFor(200ms)},
         ProbeOk, true, 1},
        {"peer stalls after part of the reply",
         {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::Hold()}, ProbeTimedOutReceive, true, 1},
        {"peer closes mid-record", {ServerStep::Read(100), ServerStep::SendBytes(firstPart), ServerStep::CloseConnection()},
         ProbeCertificateIncomplete, true, 1},
        {"peer closes without a word", {ServerStep::Read(100), ServerStep::CloseConnection()}, ProbeReplyTooShort,
         false, 2},
        {"peer resets", {ServerStep::Read(100), ServerStep::ResetConnection()}, ProbeReceiveFailed, false, 2},
        {"silent peer", {ServerStep::Hold()}, ProbeTimedOutReceive, false, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        FakeServer server(testCase.script);
        const ProbeOutcome outcome = RunModernProbe(server.Port(), "localhost");
        EXPECT_EQ(outcome.status, testCase.status);
        // A chain is given only with ProbeOk, and version and suite are set only once a
        // ServerHello has arrived.
        EXPECT_EQ(outcome.chain, testCase.status == ProbeOk ? std::vector<Bytes>{certificate} : std::vector<Bytes>{});
        EXPECT_EQ(outcome.protocolVersion, testCase.helloRead ? std::optional<uint16_t>(0x0303) : std::nullopt);
        EXPECT_EQ(outcome.cipherSuite, testCase.helloRead ? std::optional<uint16_t>(0xc02b) : std::nullopt);
        EXPECT_EQ(server.AcceptedConnections(), testCase.connections);

        // Received(0) is the first hello of the first connection; it must name localhost whatever
        // the server did next.
        const std::optional<ParsedClientHello> hello = ParsedClientHello::Parse(server.Received(0));
        ASSERT_TRUE(hello.has_value());
        EXPECT_EQ(hello->ServerName(), "localhost");
    }
}

// IntolerantAnswers turns away, by refusal, every hello with an extension other
// than the server name, and answers the others as a TLS 1.0 server.
FakeServer::ScriptChooser IntolerantAnswers(ServerStep refusal, const Bytes& certificate)
{
    // A hello that fails to parse counts as not plain and gets the refusal. One with no extensions
    // at all passes, since all_of holds on an empty list.
    return [=](const std::vector<uint8_t>& record) {
        const std::optional<ParsedClientHello> hello = ParsedClientHello::Parse(record);
        const bool plain = hello && std::all_of(hello->extensionOrder.begin(), hello->extensionOrder.end(),
                                                [](uint16_t type) { return type == 0; });
        if (!plain)
            return std::vector<ServerStep>{refusal};
        return std::vector<ServerStep>{ServerStep::SendBytes(ClearReply(0x0301, certificate)),
                                       ServerStep::PauseFor(200ms)};
    };
}

// A server that chokes on TLS 1.3's extensions gets the plain hello on a second
// connection, whichever way it refused the first.
TEST(ModernProbe, VersionIntolerantServersAnswerThePlainHello)
{
    const Bytes certificate = MakeCertificate();
    struct Case {
        const char* label;
        ServerStep refusal;
        std::string serverName;
    };
    // The alert case uses an empty server name, so the plain second hello must carry no server
    // name extension at all.
    const Case cases[] = {
        {"close", ServerStep::CloseConnection(), "intolerant.test"},
        {"reset", ServerStep::ResetConnection(), "intolerant.test"},
        {"alert", ServerStep::SendBytes(TlsRecord(21, {2, 70})), ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        FakeServer server(IntolerantAnswers(testCase.refusal, certificate));
        const ProbeOutcome outcome = RunModernProbe(server.Port(), testCase.serverName);
        EXPECT_EQ(outcome.status, ProbeOk);
        EXPECT_EQ(outcome.chain, std::vector<Bytes>{certificate});
        EXPECT_EQ(outcome.protocolVersion, 0x0301);
        // Exactly two connections: the first hello refused, the plain hello answered.
        ASSERT_EQ(server.AcceptedConnections(), 2);

        const std::optional<ParsedClientHello> hello = ParsedClientHello::Parse(server.Received(1));
        ASSERT_TRUE(hello.has_value());
        // The plain hello keeps 0x0303 in its header but drops supported_versions and key_share.
        // Its suites keep 0xc02f and 0x002f and leave out 0x1301.
        EXPECT_EQ(hello->clientVersion, 0x0303);
        EXPECT_EQ(hello->extensions.count(43), 0u); // supported_versions
        EXPECT_EQ(hello->extensions.count(51), 0u); // key_share
        EXPECT_EQ(hello->ServerName(),
                  testCase.serverName.empty() ? std::nullopt : std::optional<std::string>(testCase.serverName));
        EXPECT_TRUE(std::find(hello->cipherSuites.begin(), hello->cipherSuites.end(), 0xc02f) !=
                    hello->cipherSuites.end());
        EXPECT_TRUE(std::find(hello->cipherSuites.begin(), hello->cipherSuites.end(), 0x002f) !=
                    hello->cipherSuites.end());
        EXPECT_TRUE(std::find(hello->cipherSuites.begin(), hello->cipherSuites.end(), 0x1301) ==
                    hello->cipherSuites.end());
    }
}

TEST(ModernProbe, NothingListeningIsAFailedConnect)
{
    // FreeLoopbackPort gives a port with no listener, so the connect itself fails.
    EXPECT_EQ(RunModernProbe(FreeLoopbackPort(), "").status, ProbeConnectFailed);
}

// With a time-out that never comes, only the wake event ends the wait.
TEST(ModernProbe, AWakeEndsTheProbeAsStopped)
{
    FakeServer server({ServerStep::Read(100), ServerStep::Hold()});
    WakeEvent wake;
    ProbeOutcome outcome;
    // The ten-minute time-out guarantees that the wake, and not the time limit, ends the probe.
    std::thread probe([&] { outcome = ModernProbe(LoopbackTarget(server.Port()), 10min, wake); });
    // Waiting for the hundred bytes puts the probe inside its receive wait before the signal, so
    // the wake lands during a read rather than before the connect.
    while (server.Received(0).size() < 100)
        std::this_thread::sleep_for(5ms);
    wake.Signal();
    probe.join();
    EXPECT_EQ(outcome.status, ProbeStopped);
}

// The modern probe counts only after the codes by which a server of today refuses
// the classic hello; its own failure leaves the classic probe's code and text.
TEST(ModernProbe, ScanAsksOnceMoreOnlyAfterARefusal)
{
    const Bytes alert = TlsRecord(21, {2, 70}, 0x0303);
    struct Case {
        const char* label;
        std::vector<ServerStep> script;
        bool classicOnly;
        int code;
        std::string status;
        int connections;
    };
    // The alert is a short reply (5) to the classic hello and no ServerHello (6) to
    // the modern hello and to the plain one that follows.
    const Case cases[] = {
        {"alert to both hellos", {ServerStep::Read(70), ServerStep::SendBytes(alert), ServerStep::CloseConnection()},
         false, ProbeReplyTooShort, "Error: Improper response received from this host", 3},
        {"alert, classic only", {ServerStep::Read(70), ServerStep::SendBytes(alert), ServerStep::CloseConnection()},
         true, ProbeReplyTooShort, "Error: Improper response received from this host", 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        FakeServer server(testCase.script);
        const ScanStop stop;
        ScanOptions options;
        options.classicOnly = testCase.classicOnly;
        options.timeout = ShortTimeout;
        const ScanResult result = ScanHost(LoopbackTarget(server.Port()), options, stop);
        EXPECT_EQ(result.status, testCase.code);
        EXPECT_EQ(result.statusText, testCase.status);
        EXPECT_FALSE(result.facts.has_value());
        EXPECT_EQ(server.AcceptedConnections(), testCase.connections);
    }
}

// A chain of three reaches the result leaf first, through either version; the
// row and the cache file keep the leaf, and a chain whose end never comes still
// gives the certificates that arrived once the time-out ends the wait.
TEST(ModernProbe, ScanKeepsTheWholeChainLeafFirst)
{
    // The second and third entries are filler bytes, not certificates; the chain is returned as
    // raw bytes, and only the leaf has to be a real certificate.
    const std::vector<Bytes> chain = {MakeCertificate(), Filler(900, 0x31), Filler(700, 0x32)};
    // The extension block attached to each TLS 1.3 certificate entry, which the reader has to step
    // over to reach the next entry.
    const Bytes tls13Extensions = {0, 5, 0, 1, 0};
    using Answer = std::function<std::vector<ServerStep>(const Bytes& hello)>;
    struct Case {
        const char* label;
        Answer answer;
        std::vector<Bytes> chain;
    };
    const Bytes tls12Reply =
        Concat({TlsRecord(22, ClearServerHelloMessage(0x0303), 0x0303), HandshakeRecords(CertificateListMessage(chain), 500)});
    const auto tls13Reply = [&](const Bytes& hello) {
        // A new server is built for each connection, so its keys follow that connection's hello.
        // The handshake sealed after the certificate stands for the rest of the flight.
        Tls13TestServer server(0x1301, 0x001d);
        return Concat({server.ServerHelloRecord(hello), server.Seal(TlsHandshake(8, {0, 0})),
                       server.Seal(Tls13CertificateMessage({}, chain, tls13Extensions)),
                       server.Seal(TlsHandshake(15, Filler(40)))});
    };
    const Case cases[] = {
        {"TLS 1.2", [&](const Bytes&) { return std::vector<ServerStep>{ServerStep::SendBytes(tls12Reply)}; }, chain},
        {"TLS 1.3 with entry extensions",
         [&](const Bytes& hello) { return std::vector<ServerStep>{ServerStep::SendBytes(tls13Reply(hello))}; }, chain},
        {"TLS 1.2, stalls inside the third certificate",
         [&](const Bytes&) {
             // Dropping the last 100 bytes cuts into the 700-byte third certificate, so only the
             // first two have arrived when the time-out ends the wait.
             return std::vector<ServerStep>{
                 ServerStep::SendBytes(Bytes(tls12Reply.begin(), tls12Reply.end() - 100)), ServerStep::Hold()};
         },
         {chain[0], chain[1]}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Cleared per case, so CachedCertificate can only return what this scan wrote.
        std::filesystem::remove_all(CertificateCacheFolder());
        // The classic hello is turned away with an alert, as servers of today do.
        FakeServer server([&](const std::vector<uint8_t>& hello) {
            // A 70-byte first record is treated as the classic hello; its alert and close send the
            // scan on to the modern probe.
            if (hello.size() == 70)
                return std::vector<ServerStep>{ServerStep::SendBytes(TlsRecord(21, {2, 40})),
                                               ServerStep::CloseConnection()};
            std::vector<ServerStep> steps = testCase.answer(hello);
            // The pause holds the connection open after the answer, so the reply is read before
            // the server closes.
            steps.push_back(ServerStep::PauseFor(200ms));
            return steps;
        });
        const ScanStop stop;
        ScanOptions options;
        options.timeout = ShortTimeout;
        const ScanResult result = ScanHost(LoopbackTarget(server.Port()), options, stop);
        EXPECT_EQ(result.status, ProbeOk);
        EXPECT_EQ(result.probe, ProbeKind::Modern);
        EXPECT_EQ(result.chain, testCase.chain);
        EXPECT_EQ(result.certificate, chain[0]);
        EXPECT_EQ(result.statusText, StatusValid);
        EXPECT_EQ(CachedCertificate("127.0.0.1"), chain[0]);
    }
}
