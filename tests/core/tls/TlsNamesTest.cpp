/*
 * Checks that the name tables cover every cipher suite the two hellos offer, and that known codes
 * get their standard names while unknown ones print as hex. The classic suites are read at a fixed
 * offset in the raw record; the modern ones come through ParsedClientHello.
 */
#include "support/ParsedClientHello.h"
#include "tls/ClassicHello.h"
#include "tls/ModernHello.h"
#include "tls/TlsNames.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t RenegotiationInfoScsv = 0x00ff;

// The classic hello's suite list follows its empty session id, at byte 44.
std::vector<uint16_t> ClassicSuites()
{
    // 44 is 5 record-header bytes + 4 handshake-header bytes + 2 version + 32 random + 1
    // session-id length. The two bytes there give the list length in bytes.
    const size_t length = size_t(ClassicHello[44]) << 8 | ClassicHello[45];
    std::vector<uint16_t> suites;
    // Both bounds keep each suite's second byte inside the list and inside the record.
    for (size_t at = 46; at + 1 < 46 + length && at + 1 < ClassicHello.size(); at += 2)
        suites.push_back(uint16_t(ClassicHello[at] << 8 | ClassicHello[at + 1]));
    return suites;
}

std::vector<uint16_t> OfferedSuites(std::span<const uint8_t> record)
{
    const std::optional<ParsedClientHello> parsed = ParsedClientHello::Parse(record);
    EXPECT_TRUE(parsed.has_value());
    return parsed ? parsed->cipherSuites : std::vector<uint16_t>{};
}

} // namespace

// Whatever suite a server picks from our hellos, it is shown by name.
TEST(TlsNames, EverySuiteTheHellosOfferHasItsName)
{
    const std::unique_ptr<ModernHello> modern = ModernHello::Create("localhost");
    ASSERT_NE(modern, nullptr);
    for (const auto& [label, suites] : {std::pair{"classic", ClassicSuites()},
                                        std::pair{"modern", OfferedSuites(modern->Record())}}) {
        SCOPED_TRACE(label);
        ASSERT_FALSE(suites.empty());
        for (uint16_t suite : suites) {
            // 0x00ff is the renegotiation signalling value, not a suite with a TLS_ name, so it is
            // skipped.
            if (suite == RenegotiationInfoScsv)
                continue;
            SCOPED_TRACE(suite);
            // rfind from position 0 only matches at the start, so this checks that the name begins
            // with TLS_.
            EXPECT_EQ(CipherSuiteName(suite).rfind("TLS_", 0), 0u) << CipherSuiteName(suite);
        }
    }
}

TEST(TlsNames, NamesKnownCodesAndNumbersTheRest)
{
    struct Case {
        const char* label;
        std::string name;
        const char* expected;
    };
    const Case cases[] = {
        {"TLS 1.0", ProtocolVersionName(0x0301), "TLS 1.0"},
        {"TLS 1.3", ProtocolVersionName(0x0304), "TLS 1.3"},
        {"draft version", ProtocolVersionName(0x7f1c), "0x7f1c"},
        {"TLS 1.3 suite", CipherSuiteName(0x1302), "TLS_AES_256_GCM_SHA384"},
        {"classic suite", CipherSuiteName(0x0004), "TLS_RSA_WITH_RC4_128_MD5"},
        {"unknown suite", CipherSuiteName(0xabcd), "0xabcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.name, c.expected);
    }
}
