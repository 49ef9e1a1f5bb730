// Peers that break the handshake in one way each, met end to end: through the
// socket, the race of both probes and the row's status.

#include "scan/ModernProbe.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/FakeServer.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/Tls13TestServer.h"
#include "support/TlsBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds ShortTimeout{500};
constexpr uint16_t Suite = 0x1301;
constexpr uint16_t X25519 = 0x001d;
constexpr uint16_t Secp384r1 = 0x0018;

// The switches: each row answers the modern hello with its own misbehaviour.
using ModernAnswer = std::function<Bytes(const Bytes& hello, const Bytes& certificate)>;

Bytes Tls12ServerHelloRecord()
{
    return TlsRecord(22, ClearServerHelloMessage(0x0303), 0x0303);
}

Bytes Tls12CertificateMessage(const Bytes& certificate)
{
    return CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()));
}

// OneByteRecords cuts content into records of one byte each.
Bytes OneByteRecords(const Bytes& content, const std::function<Bytes(const Bytes&)>& wrap)
{
    Bytes records;
    for (uint8_t byte : content)
        records = Concat({records, wrap({byte})});
    return records;
}

Bytes Tls13Flight(Tls13TestServer& server, const Bytes& hello, const Bytes& certificate)
{
    return Concat({server.ServerHelloRecord(hello), server.Seal(TlsHandshake(8, {0, 0})),
                   server.Seal(Tls13CertificateMessage({}, {certificate}))});
}

// PeerWith answers the classic hello with an alert, as servers of today do, and
// the modern hello as answer says, then waits a little before it closes.
FakeServer::ScriptChooser PeerWith(const ModernAnswer& answer, const Bytes& certificate)
{
    return [=](const std::vector<uint8_t>& hello) {
        if (hello.size() == 70)
            return std::vector<ServerStep>{ServerStep::SendBytes(TlsRecord(21, {2, 40})),
                                           ServerStep::CloseConnection()};
        return std::vector<ServerStep>{ServerStep::SendBytes(answer(hello, certificate)), ServerStep::PauseFor(200ms)};
    };
}

struct Case {
    const char* label;
    ModernAnswer answer;
    int modernStatus; // what the modern probe alone ends with
};

std::vector<Case> Cases()
{
    return {
        {"two retry requests",
         [](const Bytes& hello, const Bytes&) {
             Tls13TestServer server(Suite, Secp384r1);
             const Bytes retry = server.RetryRequestRecord(hello);
             return Concat({retry, retry});
         },
         ProbeNotServerHello},
        {"retry for a group already shared",
         [](const Bytes& hello, const Bytes&) { return Tls13TestServer(Suite, X25519).RetryRequestRecord(hello); },
         ProbeNotServerHello},
        {"retry for a group never offered",
         [](const Bytes& hello, const Bytes&) { return Tls13TestServer(Suite, 0x0016).RetryRequestRecord(hello); },
         ProbeNotServerHello},
        // The echo is not checked: the keys come from the transcript as it was
        // received, so the certificate read is what the server sent.
        {"wrong session id echo",
         [](const Bytes& hello, const Bytes& certificate) {
             Tls13TestServer server(Suite, X25519);
             server.EchoSessionId(Filler(32, 0x77));
             return Tls13Flight(server, hello, certificate);
         },
         ProbeOk},
        // Whatever the record holds: here a whole certificate, padded out.
        {"record over 2^14 + 256 bytes",
         [](const Bytes&, const Bytes& certificate) {
             const Bytes message = Tls12CertificateMessage(certificate);
             return Concat({Tls12ServerHelloRecord(),
                            TlsRecord(22, Concat({message, Filler(16384 + 257 - message.size(), 0)}), 0x0303)});
         },
         ProbeNotServerHello},
        {"TLS 1.2 certificate in one-byte records",
         [](const Bytes&, const Bytes& certificate) {
             return Concat({Tls12ServerHelloRecord(),
                            OneByteRecords(Tls12CertificateMessage(certificate),
                                           [](const Bytes& byte) { return TlsRecord(22, byte, 0x0303); })});
         },
         ProbeOk},
        {"TLS 1.3 certificate in one-byte records",
         [](const Bytes& hello, const Bytes& certificate) {
             Tls13TestServer server(Suite, X25519);
             const Bytes serverHello = server.ServerHelloRecord(hello);
             const Bytes flight = Concat({TlsHandshake(8, {0, 0}), Tls13CertificateMessage({}, {certificate})});
             return Concat(
                 {serverHello, OneByteRecords(flight, [&](const Bytes& byte) { return server.Seal(byte); })});
         },
         ProbeOk},
        {"alert in the middle of the certificate",
         [](const Bytes&, const Bytes& certificate) {
             const Bytes message = Tls12CertificateMessage(certificate);
             return Concat({Tls12ServerHelloRecord(),
                            TlsRecord(22, Bytes(message.begin(), message.begin() + 50), 0x0303),
                            TlsRecord(21, {2, 80}, 0x0303)});
         },
         ProbeNotServerHello},
        {"close after the ServerHello", [](const Bytes&, const Bytes&) { return Tls12ServerHelloRecord(); },
         ProbeCertificateIncomplete},
        {"garbage after a valid certificate",
         [](const Bytes&, const Bytes& certificate) {
             return Concat({ClearReply(0x0303, certificate), Filler(300, 0xEE)});
         },
         ProbeOk},
    };
}

} // namespace

// Each misbehaviour ends with a clear status: the modern certificate where one
// was read whole, else the classic probe's refusal, as for any server the
// modern probe cannot read.
TEST(MisbehavingPeer, EachMisbehaviourGivesAClearStatus)
{
    const Bytes certificate = EcLeafDer("misbehaving.test", UtcTime(2022, 1, 2), UtcTime(2095, 3, 4));
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        FakeServer server(PeerWith(c.answer, certificate));
        const ScanTarget target = LoopbackTarget(server.Port());
        const WakeEvent wake;
        const ProbeOutcome modern = ModernProbe(target, ShortTimeout, wake);
        EXPECT_EQ(modern.status, c.modernStatus);

        const ScanStop stop;
        ScanOptions options;
        options.timeout = ShortTimeout;
        const ScanResult result = ScanHost(target, options, stop);
        const bool read = c.modernStatus == ProbeOk;
        EXPECT_EQ(result.status, read ? ProbeOk : ProbeReplyTooShort);
        EXPECT_EQ(result.probe, read ? ProbeKind::Modern : ProbeKind::None);
        EXPECT_EQ(result.certificate, read ? certificate : Bytes{});
        EXPECT_EQ(result.statusText, read ? StatusValid : "Error: Improper response received from this host");
    }
}
