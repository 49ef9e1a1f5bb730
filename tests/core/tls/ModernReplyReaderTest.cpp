/*
 * Checks ModernReplyReader, which reads the server's reply to a ModernHello up to its certificate
 * chain. The reader owns the hello and a limit on certificate size. FirstRecord gives the bytes to
 * send, and each Feed takes one received chunk and returns a ReplyStep. The step is NeedMore,
 * SendRetry (then RetryRecord is sent), Certificate (the chain is in Chain()) or Failed with a
 * probe status, and PeerClosed ends a reader that is still waiting. TLS 1.2 replies are built in
 * plaintext from TlsBytes pieces. TLS 1.3 replies come from Tls13TestServer, which answers the
 * reader's own hello and seals the flight with keys the reader can derive.
 */
#include "support/ParsedClientHello.h"
#include "support/Tls13TestServer.h"
#include "support/TlsBytes.h"

#include "tls/ModernReplyReader.h"
#include "scan/ProbeStatus.h"

#include <gtest/gtest.h>

namespace {

// The largest certificate accepted as the leaf: Capacity + 1 fails there, yet a certificate of
// Capacity + 5000 behind the leaf is kept.
constexpr size_t Capacity = 10240;

// Empty session id, suite 0xc02f, null compression and no extensions; version lets the same hello
// stand for TLS 1.0 and 1.1 servers.
Bytes Tls12ServerHello(uint16_t version = 0x0303)
{
    return TlsHandshake(2, Concat({BigEndian(version, 2), Filler(32, 0x11), {0}, {0xc0, 0x2f}, {0}}));
}

// Byte i is seed + 7i, wrapping at 256, so different seeds or lengths give different certificates
// and a misplaced byte shows up.
Bytes Certificate(size_t length, uint8_t seed = 1)
{
    Bytes certificate(length);
    for (size_t i = 0; i < length; ++i) {
        certificate[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return certificate;
}

// Certificates returns count distinct certificates of length bytes each.
std::vector<Bytes> Certificates(size_t count, size_t length)
{
    std::vector<Bytes> certificates;
    for (size_t i = 0; i < count; ++i) {
        certificates.push_back(Certificate(length, static_cast<uint8_t>(10 + i)));
    }
    return certificates;
}

std::vector<Bytes> FirstOf(const std::vector<Bytes>& certificates, size_t count)
{
    // count must not exceed the list's size.
    return {certificates.begin(), certificates.begin() + static_cast<std::ptrdiff_t>(count)};
}

Bytes Slice(const Bytes& bytes, size_t from, size_t to)
{
    // Half-open: byte from is kept, byte to is not.
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

std::vector<Bytes> Chunks(const Bytes& bytes, size_t size)
{
    std::vector<Bytes> chunks;
    // The last chunk carries what remains: 10 bytes in chunks of 3 give 3, 3, 3 and 1, and empty
    // input gives no chunks.
    for (size_t from = 0; from < bytes.size(); from += size) {
        chunks.push_back(Slice(bytes, from, std::min(bytes.size(), from + size)));
    }
    return chunks;
}

std::unique_ptr<ModernReplyReader> MakeReader(Bytes* firstRecord = nullptr)
{
    auto reader = std::make_unique<ModernReplyReader>(ModernHello::Create("localhost"), Capacity);
    // FirstRecord is taken from every reader, so each has produced its hello before anything is
    // fed; the TLS 1.3 and retry tests hand these bytes to the server.
    const Bytes record = reader->FirstRecord();
    if (firstRecord != nullptr) {
        *firstRecord = record;
    }
    return reader;
}

// Feeds the chunks one by one, as separate receives, and returns the last step;
// a reader that is still waiting afterwards sees the peer close.
ReplyStep FeedAll(ModernReplyReader& reader, const std::vector<Bytes>& chunks, bool closeAtEnd = true)
{
    // With no chunks the loop is skipped, and this default step alone decides whether PeerClosed
    // is called.
    ReplyStep step;
    for (const Bytes& chunk : chunks) {
        step = reader.Feed(chunk);
        // Failed and Certificate end the read, so later chunks are never fed; NeedMore and
        // SendRetry go on to the next chunk.
        if (step.kind == ReplyStep::Failed || step.kind == ReplyStep::Certificate) {
            return step;
        }
    }
    // A reader that ended, or that last asked for a retry, keeps its last step.
    return closeAtEnd && step.kind == ReplyStep::NeedMore ? reader.PeerClosed() : step;
}

// One TLS 1.2 case: the chunks fed as separate receives, the final step's kind and status, and the
// chain.
struct ReplyCase {
    const char* label;
    std::vector<Bytes> chunks;
    ReplyStep::Kind kind;
    int status;
    std::vector<Bytes> chain; // what the reader holds at the end
};

void RunCases(const std::vector<ReplyCase>& cases)
{
    for (const ReplyCase& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A fresh reader per case, so no state carries over; Chain is compared on failures too and
        // must then be empty.
        std::unique_ptr<ModernReplyReader> reader = MakeReader();
        const ReplyStep step = FeedAll(*reader, testCase.chunks);
        EXPECT_EQ(step.kind, testCase.kind);
        EXPECT_EQ(step.status, testCase.status);
        EXPECT_EQ(reader->Chain(), testCase.chain);
    }
}

} // namespace

TEST(ModernReplyReader, ReadsTls12RepliesHoweverTheyAreCut)
{
    const Bytes certificate = Certificate(1200);
    const Bytes large = Certificate(9 * 1024, 3);
    const Bytes serverHello = Tls12ServerHello();
    const Bytes certificateMessage = CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()));
    const Bytes largeMessage = CertificateMessage(large, static_cast<uint32_t>(large.size()));
    // Cutting at one and two thirds puts record boundaries in the middle of the certificate.
    const size_t third = certificateMessage.size() / 3;
    const Bytes twoRecords = Concat({TlsRecord(22, serverHello), TlsRecord(22, certificateMessage)});
    // One list entry: a 3-byte length, then the certificate, 1203 bytes in all for the 1200-byte
    // certificate.
    const Bytes entry = Concat({BigEndian(static_cast<uint32_t>(certificate.size()), 3), certificate});
    const Bytes chainOfTwo = TlsHandshake(11, Concat({BigEndian(static_cast<uint32_t>(2 * entry.size()), 3), entry, entry}));
    // The 4-byte handshake header, the 3-byte list length, the first entry and 10 bytes of the
    // second: the leaf is whole, the rest never comes.
    const Bytes chainStart = Slice(chainOfTwo, 0, 7 + entry.size() + 10);
    const Bytes largeReply = Concat({TlsRecord(22, serverHello), TlsRecord(22, largeMessage)});
    const std::vector<Bytes> three = {certificate, Certificate(900, 5), Certificate(700, 9)};
    const Bytes threeMessage = CertificateListMessage(three);
    const std::vector<Bytes> seventeen = Certificates(17, 300);
    // Eight entries of 9003 bytes: the eighth ends past the first 64 KiB of the body.
    const std::vector<Bytes> eightLarge = Certificates(8, 9000);
    // The second certificate, 15240 bytes, is over Capacity but sits behind the leaf, and the case
    // expects it kept.
    const std::vector<Bytes> behindLarge = {certificate, Certificate(Capacity + 5000, 4)};
    // The list length covers two 1203-byte entries, but the second states 1201 bytes, one past the
    // list's end. The reader keeps the leaf and drops that entry.
    const Bytes lastEntryTooLong =
        TlsHandshake(11, Concat({BigEndian(static_cast<uint32_t>(2 * entry.size()), 3), entry,
                                 BigEndian(static_cast<uint32_t>(certificate.size() + 1), 3), certificate}));

    // Records may carry version 0x0302, and a chain is cut to 16 certificates. With eight
    // 9003-byte entries behind the 3-byte list length, seven end at 3 + 7 × 9003 = 63024, inside
    // 64 KiB (65536), and the eighth ends at 72027, past it. So seven are kept whether the message
    // ends or is cut at 66000 bytes. A chain closed inside a later entry keeps the certificates
    // that arrived whole.
    RunCases({
        {"certificate in the ServerHello's record",
         {TlsRecord(22, Concat({serverHello, certificateMessage}))}, ReplyStep::Certificate, 0, {certificate}},
        {"certificate in the next record", {twoRecords}, ReplyStep::Certificate, 0, {certificate}},
        {"certificate split across two records",
         {Concat({TlsRecord(22, serverHello), TlsRecord(22, Slice(certificateMessage, 0, 10)),
                  TlsRecord(22, Slice(certificateMessage, 10, certificateMessage.size()))})},
         ReplyStep::Certificate, 0, {certificate}},
        {"certificate split across three records",
         {Concat({TlsRecord(22, Concat({serverHello, Slice(certificateMessage, 0, third)})),
                  TlsRecord(22, Slice(certificateMessage, third, 2 * third)),
                  TlsRecord(22, Slice(certificateMessage, 2 * third, certificateMessage.size()))})},
         ReplyStep::Certificate, 0, {certificate}},
        {"many small TCP segments", Chunks(twoRecords, 3), ReplyStep::Certificate, 0, {certificate}},
        {"9 KB certificate in segments", Chunks(largeReply, 1460), ReplyStep::Certificate, 0, {large}},
        {"rest of the chain never arrives", {TlsRecord(22, Concat({serverHello, chainStart}))},
         ReplyStep::Certificate, 0, {certificate}},
        {"TLS 1.0 server without extensions",
         {TlsRecord(22, Concat({Tls12ServerHello(0x0301), certificateMessage}))}, ReplyStep::Certificate, 0,
         {certificate}},
        {"TLS 1.1 server in TLS 1.1 records",
         {TlsRecord(22, Tls12ServerHello(0x0302), 0x0302), TlsRecord(22, certificateMessage, 0x0302)},
         ReplyStep::Certificate, 0, {certificate}},
        {"chain of three in order", {TlsRecord(22, serverHello), TlsRecord(22, threeMessage)}, ReplyStep::Certificate,
         0, three},
        {"chain of three in small segments", Chunks(Concat({TlsRecord(22, serverHello), TlsRecord(22, threeMessage)}), 7),
         ReplyStep::Certificate, 0, three},
        {"chain of three, closed inside the third",
         {TlsRecord(22, serverHello), TlsRecord(22, Slice(threeMessage, 0, threeMessage.size() - 100))},
         ReplyStep::Certificate, 0, FirstOf(three, 2)},
        {"17 certificates cut to 16",
         {TlsRecord(22, serverHello), HandshakeRecords(CertificateListMessage(seventeen))}, ReplyStep::Certificate, 0,
         FirstOf(seventeen, 16)},
        {"message over 64 KiB cut at the limit",
         Chunks(Concat({TlsRecord(22, serverHello), HandshakeRecords(CertificateListMessage(eightLarge))}), 1460),
         ReplyStep::Certificate, 0, FirstOf(eightLarge, 7)},
        {"message over 64 KiB that never ends",
         {TlsRecord(22, serverHello), HandshakeRecords(Slice(CertificateListMessage(eightLarge), 0, 66000))},
         ReplyStep::Certificate, 0, FirstOf(eightLarge, 7)},
        {"later certificate beyond the leaf's limit", {TlsRecord(22, serverHello),
         HandshakeRecords(CertificateListMessage(behindLarge))}, ReplyStep::Certificate, 0, behindLarge},
        {"last entry longer than the list is dropped", {TlsRecord(22, Concat({serverHello, lastEntryTooLong}))},
         ReplyStep::Certificate, 0, {certificate}},
    });
}

TEST(ModernReplyReader, EndsTls12RepliesWithoutACertificate)
{
    const Bytes serverHello = Tls12ServerHello();
    const Bytes certificate = Certificate(2000);
    const Bytes certificateMessage = CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()));
    const Bytes tooLarge = Certificate(Capacity + 1);
    const Bytes endless = Concat({TlsRecord(22, Concat({{2}, BigEndian(0xffffff, 3)})), TlsRecord(22, Filler(16000))});
    // Twenty 16005-byte filler records behind a ServerHello header stating 0xffffff. The reply
    // grows to 9 + 20 × 16005 = 320109 bytes, past 256 KiB (262144), without ever holding a
    // certificate.
    std::vector<Bytes> flood(20, TlsRecord(22, Filler(16000)));
    flood.insert(flood.begin(), TlsRecord(22, Concat({{2}, BigEndian(0xffffff, 3)})));

    // An alert or malformed bytes give ProbeNotServerHello, even after a good ServerHello. A
    // stated certificate length of 5000 with 2000 bytes behind it counts as malformed. A
    // ServerHelloDone, an empty list, a ChangeCipherSpec (type 20) standing for a resumed session,
    // or a reply past the size limit gives ProbeNoCertificate. A reply cut inside the certificate
    // gives ProbeCertificateIncomplete; one cut before the ServerHello is whole gives
    // ProbeReplyTooShort.
    RunCases({
        {"alert", {TlsRecord(21, {2, 40})}, ReplyStep::Failed, ProbeNotServerHello, {}},
        {"alert after the ServerHello", {TlsRecord(22, serverHello), TlsRecord(21, {2, 40})}, ReplyStep::Failed,
         ProbeNotServerHello, {}},
        {"ServerHelloDone without a certificate", {TlsRecord(22, Concat({serverHello, TlsHandshake(14, {})}))},
         ReplyStep::Failed, ProbeNoCertificate, {}},
        {"empty certificate list", {TlsRecord(22, Concat({serverHello, TlsHandshake(11, BigEndian(0, 3))}))},
         ReplyStep::Failed, ProbeNoCertificate, {}},
        {"certificate longer than the buffer",
         {TlsRecord(22, serverHello), TlsRecord(22, CertificateMessage(tooLarge, static_cast<uint32_t>(tooLarge.size())))},
         ReplyStep::Failed, ProbeCertificateTooLarge, {}},
        {"certificate length beyond its message",
         {TlsRecord(22, Concat({serverHello, CertificateMessage(certificate, 5000)}))}, ReplyStep::Failed,
         ProbeNotServerHello, {}},
        {"reply stops mid-record",
         {TlsRecord(22, serverHello), Slice(TlsRecord(22, certificateMessage), 0, 500)}, ReplyStep::Failed,
         ProbeCertificateIncomplete, {}},
        {"peer closes at once", {}, ReplyStep::Failed, ProbeReplyTooShort, {}},
        {"ServerHello cut short", {Slice(TlsRecord(22, serverHello), 0, 20)}, ReplyStep::Failed, ProbeReplyTooShort, {}},
        {"first message is no ServerHello", {TlsRecord(22, certificateMessage)}, ReplyStep::Failed,
         ProbeNotServerHello, {}},
        {"record longer than any record", {Concat({{22, 3, 3}, BigEndian(0xffff, 2)})}, ReplyStep::Failed,
         ProbeNotServerHello, {}},
        {"plain text instead of TLS", {Bytes{'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '4', '0', '0'}},
         ReplyStep::Failed, ProbeNotServerHello, {}},
        {"resumed session shows no certificate", {TlsRecord(22, serverHello), TlsRecord(20, {1})}, ReplyStep::Failed,
         ProbeNoCertificate, {}},
        {"reply past 256 KiB", flood, ReplyStep::Failed, ProbeNoCertificate, {}},
    });
}

// Start must run first in each case; it replaces the server, reader and hello left by the previous
// case.
class ModernReplyReaderTls13 : public ::testing::Test {
protected:
    // Starts a reader and a server for suite and group; the server has answered
    // the hello with its ServerHello.
    void Start(uint16_t suite, uint16_t group)
    {
        // The server comes first; the reader's hello is then handed to it, so the ServerHello
        // answers that hello's key share and both ends derive the same keys.
        m_server = std::make_unique<Tls13TestServer>(suite, group);
        m_reader = MakeReader(&m_hello);
        m_serverHello = m_server->ServerHelloRecord(m_hello);
    }

    // The reader's first record, as sent.
    Bytes m_hello;
    // The server's plaintext ServerHello record, which leads each reply fed to the reader.
    Bytes m_serverHello;
    std::unique_ptr<Tls13TestServer> m_server;
    std::unique_ptr<ModernReplyReader> m_reader;
};

// AES-GCM and ChaCha20-Poly1305 cover both AEAD kinds, and x25519 and secp256r1 both groups that
// the first hello carries shares for.
TEST_F(ModernReplyReaderTls13, DecryptsTheFlightUnderEachSuiteAndGroup)
{
    struct Case {
        const char* label;
        uint16_t suite;
        uint16_t group;
    };
    const Case cases[] = {
        {"AES-128-GCM over x25519", 0x1301, 0x001d},
        {"AES-256-GCM over secp256r1", 0x1302, 0x0017},
        {"ChaCha20-Poly1305 over x25519", 0x1303, 0x001d},
    };
    const Bytes certificate = Certificate(1500);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Start(testCase.suite, testCase.group);
        // EncryptedExtensions (type 8) with an empty list, the Certificate, and a
        // CertificateVerify (15) of filler; the filler does not stop the certificate from being
        // reported.
        const Bytes flight = m_server->Seal(Concat({TlsHandshake(8, BigEndian(0, 2)),
                                                    Tls13CertificateMessage({}, {certificate}),
                                                    TlsHandshake(15, Filler(40))}));
        // A ChangeCipherSpec record sits between the ServerHello and the flight, and everything
        // arrives in one chunk.
        const ReplyStep step = FeedAll(*m_reader, {Concat({m_serverHello, TlsRecord(20, {1}, 0x0303), flight})});
        EXPECT_EQ(step.kind, ReplyStep::Certificate);
        EXPECT_EQ(m_reader->Chain(), std::vector<Bytes>{certificate});
    }
}

TEST_F(ModernReplyReaderTls13, ReassemblesTheCertificateAcrossPaddedRecordsAndSegments)
{
    Start(0x1301, 0x001d);
    const Bytes certificate = Certificate(9 * 1024);
    // A 3-byte request context, two entries and per-entry extensions, so the reader must skip each
    // of them to reach the second certificate.
    const Bytes message = Tls13CertificateMessage({1, 2, 3}, {certificate, Certificate(700)}, Bytes{0, 5, 0, 1, 0});
    const size_t third = message.size() / 3;
    // The first two records get 30 and 1 as Seal's second argument, making them padded, and the
    // three slices split the message across encrypted records.
    const Bytes reply = Concat({m_serverHello, TlsRecord(20, {1}, 0x0303),
                                m_server->Seal(Concat({TlsHandshake(8, BigEndian(0, 2)), Slice(message, 0, third)}), 30),
                                m_server->Seal(Slice(message, third, 2 * third), 1),
                                m_server->Seal(Slice(message, 2 * third, message.size()))});

    // 5-byte chunks cut through record headers and authentication tags as well as the message.
    const ReplyStep step = FeedAll(*m_reader, Chunks(reply, 5));
    EXPECT_EQ(step.kind, ReplyStep::Certificate);
    EXPECT_EQ(m_reader->Chain(), (std::vector<Bytes>{certificate, Certificate(700)}));
}

// Each entry's extensions are skipped, so every certificate behind the leaf is
// read whole; the limits cut the list as in TLS 1.2.
TEST_F(ModernReplyReaderTls13, ReadsTheWholeChainWithinTheLimits)
{
    const std::vector<Bytes> three = {Certificate(1200), Certificate(900, 5), Certificate(700, 9)};
    const std::vector<Bytes> seventeen = Certificates(17, 300);
    // Entries of 9008 bytes behind a 1-byte context and the list length: the
    // eighth ends past 64 KiB.
    const std::vector<Bytes> eightLarge = Certificates(8, 9000);
    const Bytes extensions = {0, 5, 0, 1, 0};
    struct Case {
        const char* label;
        Bytes message;
        size_t cutAt; // bytes of the message that are sent
        std::vector<Bytes> chain;
    };
    const Bytes largeMessage = Tls13CertificateMessage({}, eightLarge, extensions);
    // Closing inside the third entry's extensions still keeps all three, since its certificate
    // arrived whole; a cutAt of SIZE_MAX sends the whole message.
    const Case cases[] = {
        {"chain of three with entry extensions", Tls13CertificateMessage({9}, three, extensions), SIZE_MAX, three},
        {"chain of three without extensions", Tls13CertificateMessage({}, three), SIZE_MAX, three},
        {"chain of three, closed inside the third's extensions", Tls13CertificateMessage({}, three, extensions),
         Tls13CertificateMessage({}, three, extensions).size() - 2, FirstOf(three, 3)},
        {"17 certificates cut to 16", Tls13CertificateMessage({}, seventeen, extensions), SIZE_MAX,
         FirstOf(seventeen, 16)},
        {"message over 64 KiB cut at the limit", largeMessage, SIZE_MAX, FirstOf(eightLarge, 7)},
        {"message over 64 KiB that never ends", largeMessage, 66000, FirstOf(eightLarge, 7)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Start(0x1301, 0x001d);
        const Bytes sent = Slice(testCase.message, 0, std::min(testCase.cutAt, testCase.message.size()));
        Bytes flight = m_server->Seal(TlsHandshake(8, BigEndian(0, 2)));
        // 16000-byte pieces keep each record's plaintext under the 16384 bytes a record may carry.
        for (const Bytes& piece : Chunks(sent, 16000)) {
            flight = Concat({flight, m_server->Seal(piece)});
        }
        // No ChangeCipherSpec here; the encrypted flight follows the ServerHello directly.
        const ReplyStep step = FeedAll(*m_reader, Chunks(Concat({m_serverHello, flight}), 4000));
        EXPECT_EQ(step.kind, ReplyStep::Certificate);
        EXPECT_EQ(m_reader->Chain(), testCase.chain);
    }
}

TEST_F(ModernReplyReaderTls13, RefusesFlightsThatDoNotHoldUp)
{
    struct Case {
        const char* label;
        std::function<Bytes(Tls13TestServer&)> flight;
        int status;
    };
    const Bytes certificate = Certificate(800);
    const Case cases[] = {
        {"tampered record",
         [&](Tls13TestServer& server) {
             Bytes record = server.Seal(Tls13CertificateMessage({}, {certificate}));
             // Flipping one bit inside the sealed record breaks its authentication, which counts
             // as ProbeNotServerHello.
             record[20] ^= 0x80;
             return record;
         },
         ProbeNotServerHello},
        {"encrypted alert", [](Tls13TestServer& server) { return server.Seal({2, 40}, 0, 21); }, ProbeNotServerHello},
        {"plaintext handshake after the ServerHello",
         [&](Tls13TestServer&) { return TlsRecord(22, Tls13CertificateMessage({}, {certificate}), 0x0303); },
         ProbeNotServerHello},
        {"certificate longer than the buffer",
         [](Tls13TestServer& server) { return server.Seal(Tls13CertificateMessage({}, {Certificate(Capacity + 1)})); },
         ProbeCertificateTooLarge},
        {"Finished without a certificate",
         [](Tls13TestServer& server) { return server.Seal(TlsHandshake(20, Filler(32))); }, ProbeNoCertificate},
        {"empty certificate list",
         [](Tls13TestServer& server) { return server.Seal(Tls13CertificateMessage({}, {})); }, ProbeNoCertificate},
        {"flight stops mid-record",
         [&](Tls13TestServer& server) { return Slice(server.Seal(Tls13CertificateMessage({}, {certificate})), 0, 100); },
         ProbeCertificateIncomplete},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Start(0x1301, 0x001d);
        // The ServerHello and the flight arrive as two separate chunks.
        const ReplyStep step = FeedAll(*m_reader, {m_serverHello, testCase.flight(*m_server)});
        EXPECT_EQ(step.kind, ReplyStep::Failed);
        EXPECT_EQ(step.status, testCase.status);
    }
}

TEST(ModernReplyReaderRetry, AnswersARetryRequestOnceWithTheAskedGroup)
{
    struct Case {
        const char* label;
        uint16_t suite;
        uint16_t group;
        Bytes cookie;
    };
    const Case cases[] = {
        {"secp384r1", 0x1301, 0x0018, {}},
        {"secp384r1 under SHA-384 with a cookie", 0x1302, 0x0018, {7, 7, 7, 7}},
        {"secp521r1", 0x1303, 0x0019, {}},
        {"x448", 0x1301, 0x001e, {}},
        {"ffdhe2048", 0x1301, 0x0100, {}},
        {"ffdhe8192 under SHA-384 with a cookie", 0x1302, 0x0104, {5, 6}},
    };
    const Bytes certificate = Certificate(1000);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Bytes firstHello;
        std::unique_ptr<ModernReplyReader> reader = MakeReader(&firstHello);
        Tls13TestServer server(testCase.suite, testCase.group);
        // The server asks for its own group, which the first hello has no share for, with a cookie
        // in some cases.
        const Bytes retryRequest = server.RetryRequestRecord(firstHello, testCase.cookie);

        // A ChangeCipherSpec behind the retry request does not keep the reader from asking for a
        // retry.
        const ReplyStep asked = reader->Feed(Concat({retryRequest, TlsRecord(20, {1}, 0x0303)}));
        ASSERT_EQ(asked.kind, ReplyStep::SendRetry);
        // The second hello must keep the first one's random and carry a single share, for the
        // asked group.
        const Bytes secondHello = reader->RetryRecord();
        const std::optional<ParsedClientHello> first = ParsedClientHello::Parse(firstHello);
        const std::optional<ParsedClientHello> second = ParsedClientHello::Parse(secondHello);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(second->random, first->random);
        ASSERT_EQ(second->KeyShares().size(), 1u);
        EXPECT_EQ(second->KeyShares()[0].first, testCase.group);

        // The server now answers the second hello, so the reader must derive keys from the new
        // share, under SHA-256 and SHA-384 suites alike.
        const Bytes reply = Concat({server.ServerHelloRecord(secondHello),
                                    server.Seal(Tls13CertificateMessage({}, {certificate}))});
        const ReplyStep step = FeedAll(*reader, {reply});
        EXPECT_EQ(step.kind, ReplyStep::Certificate);
        EXPECT_EQ(reader->Chain(), std::vector<Bytes>{certificate});
    }
}

TEST(ModernReplyReaderRetry, RefusesASecondRetryRequestAndGroupsNotToAskFor)
{
    Bytes firstHello;
    std::unique_ptr<ModernReplyReader> reader = MakeReader(&firstHello);
    Tls13TestServer server(0x1301, 0x0018);
    ASSERT_EQ(reader->Feed(server.RetryRequestRecord(firstHello)).kind, ReplyStep::SendRetry);
    // A second retry request, answering the retried hello, is refused: a probe answers only one.
    const ReplyStep again = reader->Feed(server.RetryRequestRecord(reader->RetryRecord()));
    EXPECT_EQ(again.kind, ReplyStep::Failed);
    EXPECT_EQ(again.status, ProbeNotServerHello);

    struct Case {
        const char* label;
        uint16_t group;
    };
    // A retry request for a group already shared, or one never offered, is refused at once.
    const Case cases[] = {
        {"x25519, already shared", 0x001d},
        {"secp256r1, already shared", 0x0017},
        {"secp256k1, never offered", 0x0016},
        {"a finite field never offered", 0x0105},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        Bytes hello;
        std::unique_ptr<ModernReplyReader> other = MakeReader(&hello);
        Tls13TestServer foreign(0x1301, testCase.group);
        const ReplyStep step = other->Feed(foreign.RetryRequestRecord(hello));
        EXPECT_EQ(step.kind, ReplyStep::Failed);
        EXPECT_EQ(step.status, ProbeNotServerHello);
    }
}
