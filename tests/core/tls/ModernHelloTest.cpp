/*
 * Checks the ClientHello records ModernHello builds, by parsing Record() back with
 * ParsedClientHello. Create takes a server name (empty for an address) and a kind. The default
 * kind offers TLS 1.3 with key shares; the plain kind makes a TLS 1.2 hello without them. Retry
 * rewrites the same object in place for a retry request, keeping random, session id and suites,
 * and ShareFor returns the key share held for a group. So Record() has to be read again after a
 * Retry to see the new bytes.
 */
#include "support/ParsedClientHello.h"

#include "tls/ModernHello.h"

#include <gtest/gtest.h>

namespace {

ParsedClientHello ParseHello(const ModernHello& hello)
{
    // value_or gives an empty hello when parsing fails, so the later expectations fail instead of
    // reading an empty optional.
    const std::optional<ParsedClientHello> parsed = ParsedClientHello::Parse(hello.Record());
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(ParsedClientHello());
}

// Records a failure only; callers dereference the result right away.
std::unique_ptr<ModernHello> MakeHello(const std::string& serverName)
{
    std::unique_ptr<ModernHello> hello = ModernHello::Create(serverName);
    EXPECT_NE(hello, nullptr);
    return hello;
}

} // namespace

TEST(ModernHello, OffersEveryVersionGroupSchemeAndSuiteOfToday)
{
    const ParsedClientHello hello = ParseHello(*MakeHello("localhost"));

    // The record and legacy hello versions stay at 0x0301 and 0x0303; the versions actually
    // offered go in extension 43, supported_versions.
    EXPECT_EQ(hello.recordVersion, 0x0301);
    EXPECT_EQ(hello.clientVersion, 0x0303);
    // List16 reads an extension as a list of 16-bit values. Its second argument is the width of
    // that list's length prefix: one byte for supported versions, two for supported groups (10)
    // and signature algorithms (13).
    EXPECT_EQ(hello.List16(43, 1), (std::vector<uint16_t>{0x0304, 0x0303, 0x0302, 0x0301}));
    // The ten groups KeyShare supports, in order of preference.
    EXPECT_EQ(hello.List16(10, 2), (std::vector<uint16_t>{0x001d, 0x0017, 0x0018, 0x0019, 0x001e, 0x0100, 0x0101,
                                                          0x0102, 0x0103, 0x0104}));
    EXPECT_EQ(hello.extensions.at(11), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(hello.compressionMethods, std::vector<uint8_t>{0});
    EXPECT_EQ(hello.sessionId.size(), 32u);

    // TLS 1.3 suites lead; 3DES is the last suite, before the renegotiation SCSV;
    // the TLS 1.2 suites cover ECDHE with both key types, DHE and RSA key transport.
    ASSERT_GE(hello.cipherSuites.size(), 5u);
    EXPECT_EQ(std::vector<uint16_t>(hello.cipherSuites.begin(), hello.cipherSuites.begin() + 3),
              (std::vector<uint16_t>{0x1301, 0x1302, 0x1303}));
    // 0x00ff is the renegotiation SCSV and sits last, with 3DES (0x000a) just before it.
    EXPECT_EQ(std::vector<uint16_t>(hello.cipherSuites.end() - 2, hello.cipherSuites.end()),
              (std::vector<uint16_t>{0x000a, 0x00ff}));
    // Within a family only membership is checked, not order; each suite must appear exactly once,
    // so a duplicate fails just as an omission does.
    const std::pair<const char*, std::vector<uint16_t>> families[] = {
        {"ECDHE-ECDSA", {0xc02b, 0xc02c, 0xcca9, 0xc023, 0xc024, 0xc009, 0xc00a}},
        {"ECDHE-RSA", {0xc02f, 0xc030, 0xcca8, 0xc027, 0xc028, 0xc013, 0xc014}},
        {"DHE-RSA", {0x009e, 0x009f, 0xccaa, 0x0067, 0x006b, 0x0033, 0x0039}},
        {"RSA key transport", {0x009c, 0x009d, 0x003c, 0x003d, 0x002f, 0x0035}},
    };
    for (const auto& [family, suites] : families) {
        for (uint16_t suite : suites) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(suite));
            EXPECT_EQ(std::count(hello.cipherSuites.begin(), hello.cipherSuites.end(), suite), 1);
        }
    }

    // RSA-PSS rsae and pss, ECDSA, EdDSA and RSA PKCS#1 with SHA-2, then the
    // SHA-224 and SHA-1 schemes, weakest last.
    const std::vector<uint16_t> signatures = hello.List16(13, 2);
    // 18 schemes: the 14 checked below plus the 4 at the end.
    ASSERT_EQ(signatures.size(), 18u);
    for (uint16_t scheme : {0x0804, 0x0805, 0x0806, 0x0809, 0x080a, 0x080b, 0x0403, 0x0503, 0x0603, 0x0807, 0x0808,
                            0x0401, 0x0501, 0x0601}) {
        SCOPED_TRACE(scheme);
        // The count runs over all but the last four entries. 14 distinct schemes each found once
        // in 14 places means they fill those places exactly.
        EXPECT_EQ(std::count(signatures.begin(), signatures.end() - 4, scheme), 1);
    }
    EXPECT_EQ(std::vector<uint16_t>(signatures.end() - 4, signatures.end()),
              (std::vector<uint16_t>{0x0303, 0x0301, 0x0203, 0x0201}));

    // Shares are sent for the first two groups only: a 32-byte x25519 key and a 65-byte secp256r1
    // point, whose first byte 0x04 marks it uncompressed. Any other group needs a retry.
    const auto shares = hello.KeyShares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].first, 0x001d);
    EXPECT_EQ(shares[0].second.size(), 32u);
    EXPECT_EQ(shares[1].first, 0x0017);
    ASSERT_EQ(shares[1].second.size(), 65u);
    EXPECT_EQ(shares[1].second[0], 0x04);
}

TEST(ModernHello, NamesTheServerOnlyWhenLookedUpByName)
{
    struct Case {
        const char* label;
        std::string serverName;
        std::optional<std::string> sent;
    };
    // The name is sent as typed, without case folding. An empty name stands for an address, and a
    // 256-character name is past the 255 a DNS name may hold; neither is sent.
    const Case cases[] = {
        {"host name", "localhost", "localhost"},
        {"name as typed", "Www.Example.Test", "Www.Example.Test"},
        {"address", "", std::nullopt},
        {"longer than any DNS name", std::string(256, 'a'), std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const ParsedClientHello hello = ParseHello(*MakeHello(testCase.serverName));
        EXPECT_EQ(hello.ServerName(), testCase.sent);
        // When a name is sent, server_name (extension type 0) comes first in the extension list.
        EXPECT_EQ(hello.extensionOrder.front() == 0, testCase.sent.has_value());
    }
}

TEST(ModernHello, EachProbeDrawsFreshRandomSessionAndKeys)
{
    // Two hellos for the same name must differ in random, session id and key shares.
    const ParsedClientHello first = ParseHello(*MakeHello("localhost"));
    const ParsedClientHello second = ParseHello(*MakeHello("localhost"));

    EXPECT_NE(first.random, second.random);
    // Also rules out an all-zero random like the classic hello's.
    EXPECT_NE(first.random, std::vector<uint8_t>(32, 0));
    EXPECT_NE(first.sessionId, second.sessionId);
    EXPECT_NE(first.KeyShares(), second.KeyShares());
}

TEST(ModernHello, RetryOffersTheAskedGroupAndEchoesTheCookie)
{
    struct Case {
        const char* label;
        uint16_t group;
        std::vector<uint8_t> cookie;
        size_t shareLength;
    };
    // Group 0 asks for no new share, so only the cookie changes; share lengths match those in the
    // KeyShare test.
    const Case cases[] = {
        {"secp384r1", 0x0018, {}, 97},
        {"secp521r1", 0x0019, {}, 133},
        {"x448 with cookie", 0x001e, {1, 2, 3}, 56},
        {"ffdhe2048", 0x0100, {}, 256},
        {"ffdhe3072", 0x0101, {}, 384},
        {"ffdhe4096", 0x0102, {}, 512},
        {"ffdhe6144", 0x0103, {}, 768},
        {"ffdhe8192", 0x0104, {}, 1024},
        {"cookie only keeps the shares", 0, {9, 9}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        std::unique_ptr<ModernHello> hello = MakeHello("localhost");
        const ParsedClientHello before = ParseHello(*hello);
        // Retry changes the hello in place, while before was parsed from the record as it stood.
        ASSERT_TRUE(hello->Retry(testCase.group, testCase.cookie));
        const ParsedClientHello after = ParseHello(*hello);

        // A retried hello carries the first one's random, session id and suites; only the shares
        // and the cookie may change.
        EXPECT_EQ(after.random, before.random);
        EXPECT_EQ(after.sessionId, before.sessionId);
        EXPECT_EQ(after.cipherSuites, before.cipherSuites);
        if (testCase.group == 0) {
            EXPECT_EQ(after.KeyShares(), before.KeyShares());
        } else {
            const auto shares = after.KeyShares();
            // Exactly one share, for the asked group, replaces the first two.
            ASSERT_EQ(shares.size(), 1u);
            EXPECT_EQ(shares[0].first, testCase.group);
            EXPECT_EQ(shares[0].second.size(), testCase.shareLength);
            // ShareFor must return the new share so the reply can later be derived with it.
            EXPECT_NE(hello->ShareFor(testCase.group), nullptr);
        }
        if (testCase.cookie.empty()) {
            // No cookie extension (44) is sent when the cookie is empty.
            EXPECT_EQ(after.extensions.count(44), 0u);
        } else {
            // The extension body is a 2-byte length then the cookie, so {1, 2, 3} gives {0, 3, 1,
            // 2, 3}; the high byte is 0 for cookies this short.
            std::vector<uint8_t> cookieExtension = {0, static_cast<uint8_t>(testCase.cookie.size())};
            cookieExtension.insert(cookieExtension.end(), testCase.cookie.begin(), testCase.cookie.end());
            EXPECT_EQ(after.extensions.at(44), cookieExtension);
        }
    }
}

TEST(ModernHello, RetryRefusesACookieThatWouldNotFitOneRecord)
{
    std::unique_ptr<ModernHello> hello = MakeHello("localhost");
    // 16384 bytes is the most plaintext one TLS record may hold, so a cookie that long cannot fit
    // alongside the rest of the hello, and Retry returns false.
    EXPECT_FALSE(hello->Retry(0x0018, std::vector<uint8_t>(16384, 7)));
}

TEST(ModernHello, RetryRefusesAGroupNotOfferedOrAlreadyShared)
{
    // x25519 and secp256r1 already have shares in the first hello; 0x0016 and 0x0105 are not in
    // the offered list.
    const std::pair<const char*, uint16_t> cases[] = {
        {"x25519, already shared", 0x001d},
        {"secp256r1, already shared", 0x0017},
        {"secp256k1, never offered", 0x0016},
        {"a finite field never offered", 0x0105},
    };
    for (const auto& [label, group] : cases) {
        SCOPED_TRACE(label);
        std::unique_ptr<ModernHello> hello = MakeHello("localhost");
        const ParsedClientHello before = ParseHello(*hello);
        EXPECT_FALSE(hello->Retry(group, {}));
        // A refused Retry leaves the shares as they were.
        EXPECT_EQ(ParseHello(*hello).KeyShares(), before.KeyShares());
    }
}

// The plain hello is what a server that chokes on TLS 1.3 still takes: TLS 1.2
// at most, the name as its only extension (no extension list at all without
// one), the ECDHE, DHE and RSA suites over GCM and CBC, and never a retry.
TEST(ModernHello, PlainHelloOffersTls12AndTheNameAlone)
{
    const std::pair<const char*, std::string> cases[] = {{"by name", "plain.test"}, {"by address", ""}};
    for (const auto& [label, serverName] : cases) {
        SCOPED_TRACE(label);
        // HelloKind::Plain selects the TLS 1.2 hello.
        std::unique_ptr<ModernHello> hello = ModernHello::Create(serverName, HelloKind::Plain);
        ASSERT_NE(hello, nullptr);
        const ParsedClientHello parsed = ParseHello(*hello);
        EXPECT_EQ(parsed.clientVersion, 0x0303);
        // Only server_name is sent, and only when there is a name; by address the extension list
        // is empty.
        EXPECT_EQ(parsed.extensionOrder, serverName.empty() ? std::vector<uint16_t>{} : std::vector<uint16_t>{0});
        if (serverName.empty()) {
            // The last suite, then the null compression method, and nothing after.
            EXPECT_EQ(std::vector<uint8_t>(parsed.message.end() - 4, parsed.message.end()),
                      (std::vector<uint8_t>{0x00, 0xff, 1, 0}));
        }
        // The exact list: no TLS 1.3 suites and none of the ChaCha20 suites 0xcca8, 0xcca9 or
        // 0xccaa that the default hello offers.
        EXPECT_EQ(parsed.cipherSuites,
                  (std::vector<uint16_t>{0xc02b, 0xc02f, 0xc02c, 0xc030, 0xc023, 0xc027, 0xc009, 0xc013, 0xc024,
                                         0xc028, 0xc00a, 0xc014, 0x009e, 0x009f, 0x0067, 0x006b, 0x0033, 0x0039,
                                         0x009c, 0x009d, 0x003c, 0x003d, 0x002f, 0x0035, 0x000a, 0x00ff}));
        // The plain hello holds no key share.
        EXPECT_EQ(hello->ShareFor(0x001d), nullptr);
        // Retry is refused both for a group and for a cookie alone.
        EXPECT_FALSE(hello->Retry(0x0018, {}));
        EXPECT_FALSE(hello->Retry(0, std::vector<uint8_t>{1, 2, 3}));
    }
}
