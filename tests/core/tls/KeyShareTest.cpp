/*
 * Checks KeyShare over the groups the hellos offer. Generate makes a key pair for a group id, or
 * returns null for an unknown one. PublicKey gives the share to send, and DeriveSecret combines
 * our share with a peer's into a secret, returning false when it refuses that peer share.
 * Agreement is tested by deriving from both ends and comparing.
 */
#include "tls/KeyShare.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

// Only records a failure; callers still ASSERT on the pointer before using it.
std::unique_ptr<KeyShare> MakeShare(uint16_t group)
{
    std::unique_ptr<KeyShare> share = KeyShare::Generate(group);
    EXPECT_NE(share, nullptr);
    return share;
}

Bytes Derive(const KeyShare& ours, const Bytes& theirs)
{
    // Starts empty; the expectation reports a failed derivation and the bytes are returned as they
    // stand.
    Bytes secret;
    EXPECT_TRUE(ours.DeriveSecret(theirs, secret));
    return secret;
}

} // namespace

TEST(KeyShare, BothSidesAgreeInEveryOfferedGroup)
{
    struct Case {
        const char* label;
        uint16_t group;
        size_t shareLength;
        size_t secretLength;
    };
    // Elliptic-curve shares are uncompressed points of 1 + 2 × the coordinate size: 1 + 2 × 32 =
    // 65 for secp256r1, and 1 + 2 × 66 = 133 for secp521r1, whose 521 bits round up to 66 bytes.
    // The secret is one coordinate long. Finite-field shares and secrets are both as long as the
    // prime, 2048 / 8 = 256 bytes for ffdhe2048.
    const Case cases[] = {
        {"x25519", 0x001d, 32, 32},      {"secp256r1", 0x0017, 65, 32},   {"secp384r1", 0x0018, 97, 48},
        {"secp521r1", 0x0019, 133, 66},  {"x448", 0x001e, 56, 56},        {"ffdhe2048", 0x0100, 256, 256},
        {"ffdhe3072", 0x0101, 384, 384}, {"ffdhe4096", 0x0102, 512, 512}, {"ffdhe6144", 0x0103, 768, 768},
        {"ffdhe8192", 0x0104, 1024, 1024},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const std::unique_ptr<KeyShare> client = MakeShare(testCase.group);
        const std::unique_ptr<KeyShare> server = MakeShare(testCase.group);
        ASSERT_TRUE(client && server);
        EXPECT_EQ(client->Group(), testCase.group);
        EXPECT_EQ(client->PublicKey().size(), testCase.shareLength);
        EXPECT_EQ(server->PublicKey().size(), testCase.shareLength);
        const Bytes secret = Derive(*client, server->PublicKey());
        EXPECT_EQ(secret.size(), testCase.secretLength);
        EXPECT_EQ(secret, Derive(*server, client->PublicKey()));
    }
}

// A finite-field secret is as long as the prime even when it starts with zero
// bytes, which happens once in 256 agreements; a stripped zero would give keys
// no server derives.
TEST(KeyShare, FiniteFieldSecretKeepsItsLeadingZeros)
{
    // One client share meets a fresh server share on each attempt, so each attempt yields a new
    // secret.
    const std::unique_ptr<KeyShare> client = MakeShare(0x0100);
    ASSERT_NE(client, nullptr);
    bool sawLeadingZero = false;
    // With a leading zero once in 256 agreements, the odds that 4000 attempts all miss it are
    // about (255/256)^4000, near 2 in 10 million; the loop stops at the first zero.
    for (int attempt = 0; attempt < 4000 && !sawLeadingZero; ++attempt) {
        const std::unique_ptr<KeyShare> server = MakeShare(0x0100);
        ASSERT_NE(server, nullptr);
        const Bytes secret = Derive(*client, server->PublicKey());
        // Both the length and the agreement are checked on every attempt, not only on the one with
        // a zero.
        ASSERT_EQ(secret.size(), 256u);
        ASSERT_EQ(secret, Derive(*server, client->PublicKey()));
        sawLeadingZero = secret[0] == 0;
    }
    EXPECT_TRUE(sawLeadingZero);
}

TEST(KeyShare, RefusesAPeerShareOutsideTheGroup)
{
    // The value one as a 256-byte big-endian number.
    Bytes one(256, 0);
    one.back() = 1;
    struct Case {
        const char* label;
        uint16_t group;
        Bytes peerShare;
    };
    // For the finite-field group, zero, one, a value above the prime and an empty share are all
    // refused. For the curves, 133 bytes that form no point on secp521r1 and a 55-byte share for
    // x448, which needs 56, are refused as well.
    const Case cases[] = {
        {"ffdhe2048, zero", 0x0100, Bytes(256, 0)},
        {"ffdhe2048, one", 0x0100, one},
        {"ffdhe2048, above the prime", 0x0100, Bytes(256, 0xff)},
        {"ffdhe2048, empty", 0x0100, {}},
        {"secp521r1, not a point", 0x0019, Bytes(133, 4)},
        {"x448, too short", 0x001e, Bytes(55, 9)},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const std::unique_ptr<KeyShare> share = MakeShare(testCase.group);
        ASSERT_NE(share, nullptr);
        Bytes secret;
        EXPECT_FALSE(share->DeriveSecret(testCase.peerShare, secret));
    }
}

TEST(KeyShare, KnowsNoGroupItWasNotMadeFor)
{
    // Ids right beside offered ones: 0x0016 is just below secp256r1's 0x0017, and 0x0105 is one
    // past ffdhe8192's 0x0104.
    for (uint16_t group : {0x0000, 0x0016, 0x0105, 0xffff}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(KeyShare::Generate(group), nullptr);
    }
}
