// Replays the simple 1-RTT handshake of RFC 8448, section 3: from the trace's
// client private key, ClientHello and ServerHello the probe's key schedule must
// reach the trace's server handshake secret, key and iv, and reading the trace's
// encrypted server flight must yield the trace's certificate.
#include "scan/ProbeStatus.h"
#include "tls/ByteReader.h"
#include "tls/RecordStream.h"
#include "tls/ServerHello.h"
#include "tls/Tls13CipherSuite.h"
#include "tls/Tls13FlightReader.h"
#include "tls/Tls13KeySchedule.h"
#include "tls/Transcript.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Reads a fixture as whitespace-separated hex byte words, so "16 03 01" gives {0x16, 0x03, 0x01}.
// A missing file fails the expectation and yields an empty vector, and std::stoul throws on a word
// that is not hex.
std::vector<uint8_t> TraceHex(const std::string& name)
{
    std::ifstream file(std::string(VANTOREL_FIXTURES_DIR) + "/tls13-trace/" + name + ".hex");
    EXPECT_TRUE(file.good()) << name;
    std::vector<uint8_t> bytes;
    std::string word;
    while (file >> word) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
    }
    return bytes;
}

// X25519SharedSecret agrees on the trace's shared secret from its recorded client
// private key, with libcrypto alone: the probe never takes a key from outside.
std::vector<uint8_t> X25519SharedSecret(std::span<const uint8_t> privateKey, std::span<const uint8_t> peerShare)
{
    using Key = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
    // Each EVP object is owned by a unique_ptr with its libcrypto free function, so every exit
    // releases what was made.
    const Key ours(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey.data(), privateKey.size()),
                   EVP_PKEY_free);
    const Key theirs(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerShare.data(), peerShare.size()),
                     EVP_PKEY_free);
    const std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> context(
        ours ? EVP_PKEY_CTX_new(ours.get(), nullptr) : nullptr, EVP_PKEY_CTX_free);
    std::vector<uint8_t> secret(32);
    size_t length = secret.size();
    // The && chain stops at the first failing step, and EVP_PKEY_derive overwrites length with the
    // number of bytes it actually wrote.
    const bool agreed = context && theirs && EVP_PKEY_derive_init(context.get()) == 1
                        && EVP_PKEY_derive_set_peer(context.get(), theirs.get()) == 1
                        && EVP_PKEY_derive(context.get(), secret.data(), &length) == 1;
    EXPECT_TRUE(agreed);
    // On failure the secret is emptied rather than left at its preset 32 bytes, so the
    // key-schedule checks fail too.
    secret.resize(agreed ? length : 0);
    return secret;
}

// Carries the suite the ServerHello chose (null if unknown), the server handshake traffic secret
// and the key and iv expanded from it.
struct TraceHandshake {
    const Tls13CipherSuite* suite = nullptr;
    std::vector<uint8_t> trafficSecret;
    TrafficKeys keys;
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. A null suite
// is returned early, and each test asserts on it before using the keys.
TraceHandshake DeriveFromTrace()
{
    TraceHandshake handshake;
    const std::vector<uint8_t> serverHelloRecord = TraceHex("server-hello-record");
    // Skips the 5-byte record header (type, version, length), leaving the handshake message that
    // the transcript hashes.
    const std::span<const uint8_t> serverHelloMessage = std::span<const uint8_t>(serverHelloRecord).subspan(5);
    ServerHello serverHello;
    // A further 4 bytes (type and 24-bit length) are skipped so the parser sees only the
    // ServerHello body.
    EXPECT_TRUE(ParseServerHello(serverHelloMessage.subspan(4), serverHello));
    // 0x0304 is the TLS 1.3 code point and 0x001d the x25519 group that X25519SharedSecret relies
    // on.
    EXPECT_EQ(serverHello.version, 0x0304);
    EXPECT_EQ(serverHello.keyShareGroup, 0x001d);

    const std::vector<uint8_t> sharedSecret = X25519SharedSecret(TraceHex("client-private"), serverHello.keyShare);

    // The ClientHello goes in before the ServerHello, the order TLS 1.3 hashes them in; swapping
    // them changes the hash and every derived secret.
    Transcript transcript;
    transcript.Add(TraceHex("client-hello"));
    transcript.Add(serverHelloMessage);
    handshake.suite = FindTls13CipherSuite(serverHello.cipherSuite);
    EXPECT_NE(handshake.suite, nullptr);
    if (handshake.suite == nullptr) {
        return handshake;
    }
    std::vector<uint8_t> transcriptHash;
    const Tls13KeySchedule schedule(*handshake.suite);
    EXPECT_TRUE(transcript.Hash(handshake.suite->digest(), transcriptHash));
    // Combines the shared secret with the ClientHello..ServerHello hash into the server handshake
    // traffic secret, then expands that into the record key and iv.
    EXPECT_TRUE(schedule.ServerHandshakeTrafficSecret(sharedSecret, transcriptHash, handshake.trafficSecret));
    EXPECT_TRUE(schedule.KeysFromSecret(handshake.trafficSecret, handshake.keys));
    return handshake;
}

// Collects records until Next reports anything other than a complete record, so trailing partial
// bytes are never returned.
std::vector<ReceivedRecord> SplitRecords(RecordStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Append(bytes);
    std::vector<ReceivedRecord> records;
    ReceivedRecord record;
    while (stream.Next(record) == RecordStream::Result::Record) {
        records.push_back(record);
    }
    return records;
}

} // namespace

// The suite must be 0x1301, TLS_AES_128_GCM_SHA256, and the secret, key and iv must match the
// trace byte for byte.
TEST(Tls13Trace, KeyScheduleReachesTheTracesServerHandshakeKeys)
{
    const TraceHandshake handshake = DeriveFromTrace();
    ASSERT_NE(handshake.suite, nullptr);
    EXPECT_EQ(handshake.suite->id, 0x1301);
    EXPECT_EQ(handshake.trafficSecret, TraceHex("server-handshake-traffic-secret"));
    EXPECT_EQ(handshake.keys.key, TraceHex("server-handshake-key"));
    EXPECT_EQ(handshake.keys.iv, TraceHex("server-handshake-iv"));
}

TEST(Tls13Trace, FlightReaderTakesTheTracesCertificate)
{
    TraceHandshake handshake = DeriveFromTrace();
    ASSERT_NE(handshake.suite, nullptr);
    Tls13FlightReader reader(Tls13RecordProtection(*handshake.suite, handshake.keys), 10240);
    RecordStream stream;
    const std::vector<ReceivedRecord> records = SplitRecords(stream, TraceHex("server-flight-record"));
    ASSERT_EQ(records.size(), 1u);

    const ReplyStep step = reader.Read(records[0]);
    EXPECT_EQ(step.kind, ReplyStep::Certificate);
    EXPECT_EQ(reader.Chain(), std::vector<std::vector<uint8_t>>{TraceHex("certificate")});
}

// Flips one bit in three different parts of an otherwise valid record. The record header is AEAD
// additional data, so even a header change must fail to authenticate, and the reader reports
// ProbeNotServerHello.
TEST(Tls13Trace, FlightReaderRefusesWhatDoesNotAuthenticate)
{
    struct Case {
        const char* label;
        size_t flippedByte; // index into the record; the header counts as additional data
    };
    const Case cases[] = {{"record header version", 2}, {"ciphertext", 40}, {"tag", 678}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        TraceHandshake handshake = DeriveFromTrace();
        ASSERT_NE(handshake.suite, nullptr);
        Tls13FlightReader reader(Tls13RecordProtection(*handshake.suite, handshake.keys), 10240);
        std::vector<uint8_t> flight = TraceHex("server-flight-record");
        // XOR with 0x01 changes a single bit; byte 2 is the low byte of the header's version
        // field, which follows the content type and the version's high byte.
        flight[testCase.flippedByte] ^= 0x01;
        RecordStream stream;
        const std::vector<ReceivedRecord> records = SplitRecords(stream, flight);
        ASSERT_EQ(records.size(), 1u);
        const ReplyStep step = reader.Read(records[0]);
        EXPECT_EQ(step.kind, ReplyStep::Failed);
        EXPECT_EQ(step.status, ProbeNotServerHello);
    }
}

TEST(Tls13Trace, FlightReaderHonoursTheCertificateBuffer)
{
    TraceHandshake handshake = DeriveFromTrace();
    ASSERT_NE(handshake.suite, nullptr);
    const size_t certificateLength = TraceHex("certificate").size();
    // A buffer one byte smaller than the certificate, e.g. 999 for a 1000-byte certificate, must
    // make the reader fail with ProbeCertificateTooLarge.
    Tls13FlightReader reader(Tls13RecordProtection(*handshake.suite, handshake.keys), certificateLength - 1);
    RecordStream stream;
    const std::vector<ReceivedRecord> records = SplitRecords(stream, TraceHex("server-flight-record"));
    ASSERT_EQ(records.size(), 1u);
    const ReplyStep step = reader.Read(records[0]);
    EXPECT_EQ(step.kind, ReplyStep::Failed);
    EXPECT_EQ(step.status, ProbeCertificateTooLarge);
}
