/*
 * Plays the server side of a TLS 1.3 handshake for tests, up to sending encrypted records.
 * RetryRequestRecord and ServerHelloRecord parse the probe's hello, build a reply and extend
 * m_transcript. ServerHelloRecord also completes the key exchange and puts the server handshake
 * keys into the Tls13Sealer that Seal uses. A retry must come before the ServerHello. Failures
 * show up as gtest failures, not exceptions.
 */
#include "support/Tls13TestServer.h"

#include "tls/KeyShare.h"
#include "tls/Tls13KeySchedule.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace {

const Bytes RetryRandom = {0xcf, 0x21, 0xad, 0x74, 0xe5, 0x9a, 0x61, 0x11, 0xbe, 0x1d, 0x8c,
                           0x02, 0x1e, 0x65, 0xb8, 0x91, 0xc2, 0xa2, 0x11, 0x16, 0x7a, 0xbb,
                           0x8c, 0x5e, 0x07, 0x9e, 0x09, 0xe2, 0xc8, 0xa8, 0x33, 0x9c};

Bytes Extension(uint16_t type, const Bytes& data)
{
    return Concat({BigEndian(type, 2), BigEndian(static_cast<uint32_t>(data.size()), 2), data});
}

Bytes Digest(const Tls13CipherSuite& suite, const Bytes& data)
{
    // The buffer is sized for the largest digest, then cut to what the suite's hash wrote.
    Bytes hash(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), hash.data(), &length, suite.digest(), nullptr), 1);
    hash.resize(length);
    return hash;
}

ParsedClientHello ParseOrFail(const Bytes& record)
{
    const std::optional<ParsedClientHello> hello = ParsedClientHello::Parse(record);
    EXPECT_TRUE(hello.has_value());
    // On a parse failure the test is marked failed and an empty hello is returned so the caller
    // can continue.
    return hello.value_or(ParsedClientHello());
}

} // namespace

Bytes Tls13TestServer::ServerHelloMessage(bool retry, const std::vector<uint8_t>& sessionId,
                                          const Bytes& extensions) const
{
    // A retry takes the fixed RetryRandom, otherwise 32 filler bytes. The session id follows with
    // its one-byte length, then the suite, a zero compression byte and the length-prefixed
    // extensions.
    return TlsHandshake(2, Concat({{3, 3}, retry ? RetryRandom : Filler(32, 0x5a),
                                   {static_cast<uint8_t>(sessionId.size())}, sessionId, BigEndian(m_suite, 2), {0},
                                   BigEndian(static_cast<uint32_t>(extensions.size()), 2), extensions}));
}

Bytes Tls13TestServer::RetryRequestRecord(const Bytes& firstHello, const Bytes& cookie)
{
    const ParsedClientHello hello = ParseOrFail(firstHello);
    const Tls13CipherSuite* suite = FindTls13CipherSuite(m_suite);
    Bytes extensions = Concat({Extension(43, {3, 4}), Extension(51, BigEndian(m_group, 2))});
    if (!cookie.empty()) {
        // The cookie carries its own two-byte length inside the extension data.
        extensions = Concat({extensions, Extension(44, Concat({BigEndian(static_cast<uint32_t>(cookie.size()), 2), cookie}))});
    }
    const Bytes retry = ServerHelloMessage(true, hello.sessionId, extensions);
    const Bytes firstHash = Digest(*suite, hello.message);
    // The transcript restarts with a handshake message of type 254 whose body is the first hello's
    // hash, followed by the retry, so the second hello and ServerHello append after it.
    m_transcript = Concat({{254, 0, 0, static_cast<uint8_t>(firstHash.size())}, firstHash, retry});
    return TlsRecord(22, retry, 0x0303);
}

Bytes Tls13TestServer::ServerHelloRecord(const Bytes& helloRecord)
{
    const ParsedClientHello hello = ParseOrFail(helloRecord);
    const Tls13CipherSuite* suite = FindTls13CipherSuite(m_suite);
    std::vector<uint8_t> clientShare;
    // The last share offered for the server's group wins; if none is offered, clientShare stays
    // empty and the test fails.
    for (const auto& [group, share] : hello.KeyShares()) {
        if (group == m_group) {
            clientShare = share;
        }
    }
    EXPECT_FALSE(clientShare.empty());
    const std::unique_ptr<KeyShare> serverShare = KeyShare::Generate(m_group);
    std::vector<uint8_t> sharedSecret;
    EXPECT_TRUE(serverShare->DeriveSecret(clientShare, sharedSecret));

    const Bytes keyShare = Concat({BigEndian(m_group, 2), BigEndian(static_cast<uint32_t>(serverShare->PublicKey().size()), 2),
                                   serverShare->PublicKey()});
    const Bytes serverHello =
        ServerHelloMessage(false, m_echo.value_or(hello.sessionId), Concat({Extension(43, {3, 4}), Extension(51, keyShare)}));
    // After a retry m_transcript already holds the hash message and the retry; without one it
    // starts empty.
    m_transcript = Concat({m_transcript, hello.message, serverHello});

    const Tls13KeySchedule schedule(*suite);
    std::vector<uint8_t> secret;
    TrafficKeys keys;
    // The handshake secret covers the transcript through this ServerHello, so the hash is taken
    // only after the ServerHello is appended.
    EXPECT_TRUE(schedule.ServerHandshakeTrafficSecret(sharedSecret, Digest(*suite, m_transcript), secret));
    EXPECT_TRUE(schedule.KeysFromSecret(secret, keys));
    m_sealer.emplace(*suite, keys);
    return TlsRecord(22, serverHello, 0x0303);
}

Bytes Tls13TestServer::Seal(const Bytes& content, size_t padding, uint8_t innerType)
{
    return m_sealer->Seal(innerType, content, padding);
}

Bytes Tls13CertificateMessage(const Bytes& context, const std::vector<Bytes>& certificates,
                              const Bytes& entryExtensions)
{
    Bytes entries;
    for (const Bytes& certificate : certificates) {
        // Each entry is a three-byte certificate length, the certificate, then the extensions with
        // a two-byte length, and every entry repeats the same extensions.
        entries = Concat({entries, BigEndian(static_cast<uint32_t>(certificate.size()), 3), certificate,
                          BigEndian(static_cast<uint32_t>(entryExtensions.size()), 2), entryExtensions});
    }
    return TlsHandshake(11, Concat({{static_cast<uint8_t>(context.size())}, context,
                                    BigEndian(static_cast<uint32_t>(entries.size()), 3), entries}));
}
