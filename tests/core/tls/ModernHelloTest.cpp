#include "support/ParsedClientHello.h"

#include "tls/ModernHello.h"

#include <gtest/gtest.h>

namespace {

ParsedClientHello ParseHello(const ModernHello& hello)
{
    const std::optional<ParsedClientHello> parsed = ParsedClientHello::Parse(hello.Record());
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(ParsedClientHello());
}

std::unique_ptr<ModernHello> MakeHello(const std::string& serverName)
{
    std::unique_ptr<ModernHello> hello = ModernHello::Create(serverName);
    EXPECT_NE(hello, nullptr);
    return hello;
}

} // namespace

TEST(ModernHello, OffersTls13And12WithTodaysGroupsAndSuites)
{
    const ParsedClientHello hello = ParseHello(*MakeHello("localhost"));

    EXPECT_EQ(hello.recordVersion, 0x0301);
    EXPECT_EQ(hello.clientVersion, 0x0303);
    EXPECT_EQ(hello.List16(43, 1), (std::vector<uint16_t>{0x0304, 0x0303}));
    EXPECT_EQ(hello.List16(10, 2), (std::vector<uint16_t>{0x001d, 0x0017, 0x0018}));
    EXPECT_EQ(hello.extensions.at(11), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(hello.compressionMethods, std::vector<uint8_t>{0});
    EXPECT_EQ(hello.sessionId.size(), 32u);

    // TLS 1.3 suites lead, the renegotiation SCSV closes the list, and the TLS 1.2
    // suites cover ECDHE with both key types as well as RSA key exchange.
    ASSERT_GE(hello.cipherSuites.size(), 4u);
    EXPECT_EQ(std::vector<uint16_t>(hello.cipherSuites.begin(), hello.cipherSuites.begin() + 3),
              (std::vector<uint16_t>{0x1301, 0x1302, 0x1303}));
    EXPECT_EQ(hello.cipherSuites.back(), 0x00ff);
    for (uint16_t suite : {0xc02b, 0xc02f, 0xc02c, 0xc030, 0xcca9, 0xcca8, 0xc009, 0xc013, 0x009c, 0x002f}) {
        SCOPED_TRACE(suite);
        EXPECT_NE(std::find(hello.cipherSuites.begin(), hello.cipherSuites.end(), suite), hello.cipherSuites.end());
    }

    const std::vector<uint16_t> signatures = hello.List16(13, 2);
    for (uint16_t scheme : {0x0401, 0x0501, 0x0601, 0x0804, 0x0805, 0x0806, 0x0403, 0x0503, 0x0603}) {
        SCOPED_TRACE(scheme);
        EXPECT_NE(std::find(signatures.begin(), signatures.end(), scheme), signatures.end());
    }
    ASSERT_GE(signatures.size(), 2u);
    EXPECT_EQ(std::vector<uint16_t>(signatures.end() - 2, signatures.end()),
              (std::vector<uint16_t>{0x0203, 0x0201}));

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
        EXPECT_EQ(hello.extensionOrder.front() == 0, testCase.sent.has_value());
    }
}

TEST(ModernHello, EachProbeDrawsFreshRandomSessionAndKeys)
{
    const ParsedClientHello first = ParseHello(*MakeHello("localhost"));
    const ParsedClientHello second = ParseHello(*MakeHello("localhost"));

    EXPECT_NE(first.random, second.random);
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
    const Case cases[] = {
        {"secp384r1", 0x0018, {}, 97},
        {"x25519 with cookie", 0x001d, {1, 2, 3}, 32},
        {"cookie only keeps the shares", 0, {9, 9}, 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        std::unique_ptr<ModernHello> hello = MakeHello("localhost");
        const ParsedClientHello before = ParseHello(*hello);
        ASSERT_TRUE(hello->Retry(testCase.group, testCase.cookie));
        const ParsedClientHello after = ParseHello(*hello);

        EXPECT_EQ(after.random, before.random);
        EXPECT_EQ(after.sessionId, before.sessionId);
        EXPECT_EQ(after.cipherSuites, before.cipherSuites);
        if (testCase.group == 0) {
            EXPECT_EQ(after.KeyShares(), before.KeyShares());
        } else {
            const auto shares = after.KeyShares();
            ASSERT_EQ(shares.size(), 1u);
            EXPECT_EQ(shares[0].first, testCase.group);
            EXPECT_EQ(shares[0].second.size(), testCase.shareLength);
            EXPECT_NE(hello->ShareFor(testCase.group), nullptr);
        }
        if (testCase.cookie.empty()) {
            EXPECT_EQ(after.extensions.count(44), 0u);
        } else {
            std::vector<uint8_t> cookieExtension = {0, static_cast<uint8_t>(testCase.cookie.size())};
            cookieExtension.insert(cookieExtension.end(), testCase.cookie.begin(), testCase.cookie.end());
            EXPECT_EQ(after.extensions.at(44), cookieExtension);
        }
    }
}

TEST(ModernHello, RetryRefusesACookieThatWouldNotFitOneRecord)
{
    std::unique_ptr<ModernHello> hello = MakeHello("localhost");
    EXPECT_FALSE(hello->Retry(0x0018, std::vector<uint8_t>(16384, 7)));
}
