#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "report/ResultRow.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"
#include "support/FullBacklogListener.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Time-outs of the table: short, so that waiting cases end in a fraction of a
// second, yet well above the pause between the chunks of a reply.
constexpr std::chrono::milliseconds ShortTimeout{500};
constexpr std::chrono::milliseconds ChunkPause{100};
// Long enough that only a stop request can end the wait.
constexpr std::chrono::milliseconds LongTimeout{10min};

const char* const NoService = "No SSL service running on this host";
const char* const NoAnswer = "Remote host did not respond in time";
const char* const Improper = "Error: Improper response received from this host";
const char* const NoCertificate = "No SSL certificate found in the server response";
const char* const TooLarge = "Error: Insufficient buffer to copy certificate data";
const char* const Unknown = "Error: Unknown error has occured while attempting SSL connection";

const Bytes& ValidCertificate()
{
    static const Bytes der = [] {
        CertificateRequest request;
        request.subject = {{"CN", "fake.test"}};
        request.notBefore = UtcTime(2020, 1, 2);
        request.notAfter = UtcTime(2099, 3, 4);
        request.key = KeyKind::EcP256;
        return TestCertificate::Make(request).Der();
    }();
    return der;
}

uint32_t Stated(const Bytes& certificate)
{
    return static_cast<uint32_t>(certificate.size());
}

Bytes SameRecordReply(size_t serverHelloLength, const Bytes& certificate, uint32_t statedLength)
{
    return TlsRecord(22, Concat({ServerHelloMessage(serverHelloLength), CertificateMessage(certificate, statedLength)}));
}

Bytes NextRecordReply(size_t serverHelloLength, const Bytes& certificate)
{
    return Concat({TlsRecord(22, ServerHelloMessage(serverHelloLength)),
                   TlsRecord(22, CertificateMessage(certificate, Stated(certificate)))});
}

Bytes Slice(const Bytes& bytes, size_t from, size_t to)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(std::min(to, bytes.size())));
}

// Script: read the hello, then send the reply in chunks with a pause between
// them (so each chunk is a receive of its own), then an ending step.
std::vector<ServerStep> Chunks(const std::vector<Bytes>& chunks, ServerStep ending = ServerStep::CloseConnection())
{
    std::vector<ServerStep> script{ServerStep::Read(70)};
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0)
            script.push_back(ServerStep::PauseFor(ChunkPause));
        script.push_back(ServerStep::SendBytes(chunks[i]));
    }
    script.push_back(ServerStep::PauseFor(ChunkPause));
    script.push_back(std::move(ending));
    return script;
}

enum class Listener {
    Script,      // a FakeServer runs the script
    Nothing,     // nothing listens: the connect is refused
    FullBacklog  // the connect never completes
};

struct Case {
    const char* name;
    std::vector<ServerStep> script;
    int status;
    std::string statusText;
    Bytes certificate;            // what the result holds
    Listener listener = Listener::Script;
    bool stopAfterHello = false;  // request a stop once the server has the hello
    std::vector<Bytes> chain = {}; // what the result's chain holds when not the certificate alone
};

// ChainReply is a ServerHello and a Certificate message listing certificates, in
// handshake records of at most 16 KiB.
Bytes ChainReply(const std::vector<Bytes>& certificates)
{
    return HandshakeRecords(Concat({ServerHelloMessage(100), CertificateListMessage(certificates)}));
}

// Chain is the valid certificate followed by count certificates of length bytes.
std::vector<Bytes> Chain(size_t count, size_t length)
{
    std::vector<Bytes> chain{ValidCertificate()};
    for (size_t i = 0; i < count; ++i)
        chain.push_back(Filler(length, static_cast<uint8_t>(0x30 + i)));
    return chain;
}

std::vector<Bytes> FirstOf(const std::vector<Bytes>& chain, size_t count)
{
    return {chain.begin(), chain.begin() + static_cast<long>(count)};
}

std::vector<Case> Cases()
{
    const Bytes& certificate = ValidCertificate();
    const Bytes sameRecord = SameRecordReply(100, certificate, Stated(certificate));
    const size_t certificateStart = 9 + 100 + 10;
    const Bytes partial = Slice(sameRecord, 0, certificateStart + 40);
    const Bytes bigCertificate = Filler(10240, 0x30);
    const Bytes junk = Filler(300, 0x42);
    const std::vector<Bytes> three = Chain(2, 700);
    const Bytes threeReply = ChainReply(three);
    const std::vector<Bytes> seventeen = Chain(16, 300);
    // Behind the leaf, the eighth entry of 9003 bytes ends past the first 64 KiB of the message's body.
    const std::vector<Bytes> large = Chain(8, 9000);
    const size_t behindLeaf = certificateStart + certificate.size();
    // The same chain with the leaf, the second and the third certificate in records of their own.
    const Bytes threeMessages = Concat({ServerHelloMessage(100), CertificateListMessage(three)});
    const size_t leafEnd = behindLeaf - 5;
    const size_t secondEnd = leafEnd + 3 + three[1].size();
    const Bytes threeRecords = Concat({TlsRecord(22, Slice(threeMessages, 0, leafEnd)),
                                       TlsRecord(22, Slice(threeMessages, leafEnd, secondEnd)),
                                       TlsRecord(22, Slice(threeMessages, secondEnd, SIZE_MAX))});
    return {
        {"nothing listens", {}, ProbeConnectFailed, NoService, {}, Listener::Nothing},
        {"connect never completes", {}, ProbeTimedOutConnect, NoService, {}, Listener::FullBacklog},
        {"silent server", {ServerStep::Read(70), ServerStep::Hold()}, ProbeTimedOutReceive, NoAnswer, {}},
        {"closes after the hello", {ServerStep::Read(70), ServerStep::CloseConnection()}, ProbeReplyTooShort,
         Improper, {}},
        {"resets after the hello", {ServerStep::Read(70), ServerStep::ResetConnection()}, ProbeReceiveFailed,
         NoService, {}},
        {"89 bytes", Chunks({Slice(sameRecord, 0, 89)}), ProbeReplyTooShort, Improper, {}},
        {"alert record", Chunks({TlsRecord(21, Filler(100, 2))}), ProbeNotServerHello, Improper, {}},
        {"ServerHello 191, Certificate in the same record",
         Chunks({SameRecordReply(191, certificate, Stated(certificate))}), ProbeOk, StatusValid, certificate},
        {"ServerHello 192", Chunks({SameRecordReply(192, certificate, Stated(certificate))}), ProbeNoCertificate,
         NoCertificate, {}},
        {"Certificate in the next record", Chunks({NextRecordReply(100, certificate)}), ProbeOk, StatusValid,
         certificate},
        {"Certificate in a later receive", Chunks({Slice(sameRecord, 0, 109), Slice(sameRecord, 109, SIZE_MAX)}),
         ProbeNoCertificate, NoCertificate, {}},
        {"record boundary inside the next header",
         Chunks({Slice(NextRecordReply(100, certificate), 0, 111),
                 Slice(NextRecordReply(100, certificate), 111, SIZE_MAX)}),
         ProbeNoCertificate, NoCertificate, {}},
        {"first receive ends inside the certificate length",
         Chunks({Slice(sameRecord, 0, certificateStart - 1), Slice(sameRecord, certificateStart - 1, SIZE_MAX)}),
         ProbeCertificateIncomplete, Unknown, {}},
        {"stated 10240, more than the reply buffer holds", Chunks({SameRecordReply(100, bigCertificate, 10240)}),
         ProbeCertificateIncomplete, Unknown, {}},
        {"stated 10241", Chunks({SameRecordReply(100, bigCertificate, 10241)}), ProbeCertificateTooLarge, TooLarge,
         {}},
        {"certificate completed by the second receive",
         Chunks({partial, Slice(sameRecord, certificateStart + 40, SIZE_MAX)}), ProbeOk, StatusValid, certificate},
        {"certificate needing a third receive",
         Chunks({partial, Slice(sameRecord, certificateStart + 40, certificateStart + 80),
                 Slice(sameRecord, certificateStart + 80, SIZE_MAX)}),
         ProbeCertificateIncomplete, Unknown, {}},
        {"closes before the certificate is complete", Chunks({partial}), ProbeCertificateIncomplete, Unknown, {}},
        {"resets before the certificate is complete", Chunks({partial}, ServerStep::ResetConnection()),
         ProbeReceiveFailed, NoService, {}},
        {"silent before the certificate is complete", Chunks({partial}, ServerStep::Hold()), ProbeTimedOutReceive,
         NoAnswer, {}},
        // Bytes that are no certificate still end the probe with ProbeOk; the row
        // then says that no certificate was found.
        {"undecodable certificate", Chunks({SameRecordReply(100, junk, Stated(junk))}), ProbeOk,
         StatusNoCertificate, junk},
        {"stop while the server is silent", {ServerStep::Read(70), ServerStep::Hold()}, ProbeStopped, "Scan stopped",
         {}, Listener::Script, true, {}},
        {"stop after part of the certificate", Chunks({partial}, ServerStep::Hold()), ProbeStopped, "Scan stopped", {},
         Listener::Script, true, {}},
        {"chain of three in one receive", Chunks({threeReply}), ProbeOk, StatusValid, certificate, Listener::Script,
         false, three},
        {"rest of the chain in later receives",
         Chunks({Slice(threeReply, 0, behindLeaf + 10), Slice(threeReply, behindLeaf + 10, behindLeaf + 500),
                 Slice(threeReply, behindLeaf + 500, SIZE_MAX)}),
         ProbeOk, StatusValid, certificate, Listener::Script, false, three},
        {"rest of the chain never comes", Chunks({Slice(threeRecords, 0, threeRecords.size() - 100)}, ServerStep::Hold()),
         ProbeOk, StatusValid, certificate, Listener::Script, false, FirstOf(three, 2)},
        {"chain of three in records of their own", Chunks({threeRecords}), ProbeOk, StatusValid, certificate,
         Listener::Script, false, three},
        {"17 certificates cut to 16", Chunks({ChainReply(seventeen)}), ProbeOk, StatusValid, certificate,
         Listener::Script, false, FirstOf(seventeen, 16)},
        {"message over 64 KiB cut at the limit", Chunks({ChainReply(large)}, ServerStep::Hold()), ProbeOk, StatusValid,
         certificate, Listener::Script, false, FirstOf(large, 8)},
    };
}

// Every row shows its code's text; a decoded certificate fills the other cells.
ResultRow ExpectedRow(const Case& c, int port)
{
    const bool decoded = c.statusText == StatusValid;
    return {"127.0.0.1", std::to_string(port), decoded ? "fake.test" : "", decoded ? "01/02/2020" : "",
            decoded ? "03/04/2099" : "", c.statusText};
}

// A scan of one row against its own listener.
class CaseScan {
public:
    explicit CaseScan(const Case& c)
    {
        if (c.listener == Listener::FullBacklog) {
            m_hanging = std::make_unique<FullBacklogListener>();
            m_port = m_hanging->Port();
        } else if (c.listener == Listener::Nothing) {
            m_port = FreeLoopbackPort();
        } else {
            m_server = std::make_unique<FakeServer>(c.script);
            m_port = m_server->Port();
        }
        m_options.classicOnly = true;
        m_options.timeout = c.stopAfterHello ? LongTimeout : ShortTimeout;
        m_thread = std::thread([this] { m_result = ScanHost(LoopbackTarget(m_port), m_options, m_stop); });
        if (c.stopAfterHello) {
            // The wait ends when the stop wakes the probe, or the test's own time limit passes.
            while (m_server->Received(0).size() < 70)
                std::this_thread::sleep_for(5ms);
            m_stop.Request();
        }
    }

    // Result waits for the scan and returns what it found.
    const ScanResult& Result()
    {
        m_thread.join();
        return m_result;
    }
    int Port() const { return m_port; }

private:
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<FullBacklogListener> m_hanging;
    int m_port = 0;
    ScanOptions m_options;
    ScanStop m_stop;
    ScanResult m_result;
    std::thread m_thread;
};

} // namespace

// Every code that a loopback server can bring about, with the row it gives. The
// cases run at the same time, each against its own server, so the time-outs overlap.
TEST(ClassicProbe, EachServerBehaviourGivesItsCodeAndRow)
{
    const std::vector<Case> cases = Cases();
    std::vector<std::unique_ptr<CaseScan>> scans;
    for (const Case& c : cases)
        scans.push_back(std::make_unique<CaseScan>(c));

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ScanResult& result = scans[i]->Result();
        EXPECT_EQ(result.status, cases[i].status);
        EXPECT_EQ(result.statusText, cases[i].statusText);
        EXPECT_EQ(result.certificate, cases[i].certificate);
        const std::vector<Bytes> leafAlone =
            cases[i].certificate.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{cases[i].certificate};
        EXPECT_EQ(result.chain, cases[i].chain.empty() ? leafAlone : cases[i].chain);
        EXPECT_EQ(result.facts.has_value(), cases[i].statusText == StatusValid);
        EXPECT_EQ(FinishedRow(result), ExpectedRow(cases[i], scans[i]->Port()));
    }
    EXPECT_EQ(CachedCertificate("127.0.0.1"), ValidCertificate());
}

// ScanWithoutDescriptors uses up every file descriptor, then scans.
int ScanWithoutDescriptors()
{
    const ScanStop stop;
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
    ScanOptions classicOnly;
    classicOnly.classicOnly = true;
    return ScanHost(LoopbackTarget(1), classicOnly, stop).status;
}

// With no descriptor left, the socket cannot be created.
TEST(ClassicProbeDeathTest, NoSocketGivesSocketFailed)
{
    EXPECT_EXIT(std::_Exit(ScanWithoutDescriptors()), testing::ExitedWithCode(ProbeSocketFailed), "");
}
