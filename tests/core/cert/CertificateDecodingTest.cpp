/*
 * Tests DescribeCertificate and DecodeCertificate on certificates that MakeDer builds with a
 * chosen subject and validity range. DescribeCertificate gets a fixed instant as its present time.
 * DecodeCertificate is judged against the real clock and also writes the cache file for the
 * address it is given. The cases cover which subject attribute is shown and how that name is cut
 * to 511 bytes on a character boundary. They also cover the inclusive validity bounds, UTC day
 * formatting under any TZ setting, rejection of bytes that are no certificate, and the folder and
 * file modes of the cache.
 */
#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <ctime>

namespace {

using Bytes = std::vector<uint8_t>;

// A fixed present time keeps DescribeCertificate results independent of when the tests run.
const std::time_t Now = UtcTime(2024, 6, 15, 12);

// The default validity range lies well around Now, so callers that pass only a subject get a Valid
// certificate.
Bytes MakeDer(std::vector<NameAttribute> subject, std::time_t notBefore = UtcTime(2013, 3, 5, 23, 30),
              std::time_t notAfter = UtcTime(2030, 1, 1, 0, 10))
{
    CertificateRequest request;
    request.subject = std::move(subject);
    request.notBefore = notBefore;
    request.notAfter = notAfter;
    request.key = KeyKind::EcP256;
    return TestCertificate::Make(request).Der();
}

} // namespace

TEST(DescribeCertificate, SubjectDisplayNameFollowsTheAttributeOrder)
{
    const std::string utf8Name = "Zürich Straße 東京";
    const std::string a510(510, 'a');
    struct Case {
        const char* name;
        std::vector<NameAttribute> subject;
        std::optional<std::string> expected;
    };
    // The subject is chosen in this order: CN, then OU, then O, then emailAddress, and otherwise
    // the first attribute. A third member is the ASN.1 string type, with 30 for BMPString and 3
    // for BIT STRING. At the cut, 510 bytes plus the two-byte é would make 512, which is more than
    // 511, so the whole character is dropped and 510 bytes remain. In the same way, 509 bytes plus
    // three bytes also exceeds 511, so 509 remain.
    const Case cases[] = {
        {"common name wins", {{"O", "Org"}, {"OU", "Unit"}, {"CN", "host.test"}}, "host.test"},
        {"first common name", {{"CN", "one"}, {"CN", "two"}}, "one"},
        {"no common name: unit", {{"emailAddress", "a@b.test"}, {"O", "Org"}, {"OU", "Unit"}}, "Unit"},
        {"no unit: organisation", {{"C", "DE"}, {"emailAddress", "a@b.test"}, {"O", "Org"}}, "Org"},
        {"no organisation: e-mail", {{"C", "DE"}, {"emailAddress", "a@b.test"}}, "a@b.test"},
        {"none of them: first attribute", {{"C", "DE"}, {"L", "Berlin"}}, "DE"},
        {"empty subject", {}, std::nullopt},
        {"UTF-8 kept", {{"CN", utf8Name}}, utf8Name},
        {"BMPString read as UTF-8", {{"CN", std::string("\0O\0K", 4), 30}}, "OK"},
        {"511 bytes kept", {{"CN", std::string(511, 'x')}}, std::string(511, 'x')},
        {"600 bytes cut to 511", {{"CN", std::string(600, 'x')}}, std::string(511, 'x')},
        {"two-byte character across the cut", {{"CN", a510 + "é" + "tail"}}, a510},
        {"three-byte character across the cut", {{"CN", std::string(509, 'a') + "東京"}}, std::string(509, 'a')},
        {"embedded zero ends the name", {{"CN", std::string("ab\0cd", 5)}}, "ab"},
        // A BIT STRING is no text type, so its bytes come as they are, not as UTF-8.
        {"bytes that are no UTF-8 repaired", {{"CN", "raw\xFF\xC3", 3}}, "raw\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"repaired character across the cut", {{"CN", a510 + "\xFF", 3}}, a510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes der = MakeDer(c.subject);
        const auto facts = DescribeCertificate(der.data(), der.size(), Now);
        ASSERT_TRUE(facts.has_value());
        // An empty subject gives nullopt rather than an empty string.
        EXPECT_EQ(facts->subject, c.expected);
    }
}

TEST(DescribeCertificate, ValidOnlyWithinTheValidityPeriod)
{
    const std::time_t from = UtcTime(2020, 1, 1);
    const std::time_t until = UtcTime(2021, 1, 1);
    const Bytes der = MakeDer({{"CN", "x"}}, from, until);
    struct Case {
        const char* name;
        std::time_t now;
        CertificateValidity validity;
        const char* statusText;
    };
    // Both bounds count as Valid, and one second outside either bound changes the result.
    const Case cases[] = {
        {"not yet valid", from - 1, CertificateValidity::NotYetValid, "This SSL certificate is NOT YET VALID"},
        {"first second", from, CertificateValidity::Valid, "This SSL certificate is VALID"},
        {"inside", UtcTime(2020, 7, 1), CertificateValidity::Valid, "This SSL certificate is VALID"},
        {"last second", until, CertificateValidity::Valid, "This SSL certificate is VALID"},
        {"expired", until + 1, CertificateValidity::Expired, "This SSL certificate is EXPIRED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto facts = DescribeCertificate(der.data(), der.size(), c.now);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->validity, c.validity);
        EXPECT_STREQ(ValidityStatusText(facts->validity), c.statusText);
        EXPECT_EQ(facts->notBefore, from);
        EXPECT_EQ(facts->notAfter, until);
    }
}

// Dates are the UTC calendar day, whatever the local time zone says.
TEST(DescribeCertificate, DatesNearMidnightUtcReadTheSameInEveryTimeZone)
{
    const Bytes der = MakeDer({{"CN", "x"}}, UtcTime(2013, 3, 5, 23, 30), UtcTime(2051, 1, 1, 0, 10));
    // TZ is saved so that it can be restored, or unset again, after the loop.
    const std::string savedZone = std::getenv("TZ") ? std::getenv("TZ") : "";
    // POSIX zone texts need no time zone database: FAR-14 is 14 hours east of UTC.
    for (const char* zone : {"UTC0", "FAR-14", "FAR+12", "Pacific/Kiritimati", "Etc/GMT+12"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        // tzset makes the C library's local-time functions read the changed TZ.
        tzset();
        const auto facts = DescribeCertificate(der.data(), der.size(), Now);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->issueDate, "03/05/2013");
        EXPECT_EQ(facts->expiryDate, "01/01/2051");
    }
    if (savedZone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", savedZone.c_str(), 1);
    tzset();
}

TEST(DescribeCertificate, BytesThatAreNoCertificateGiveNothing)
{
    const Bytes der = MakeDer({{"CN", "x"}});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"junk", Bytes(300, 0x42)},
        {"cut short", Bytes(der.begin(), der.begin() + static_cast<long>(der.size() / 2))},
        {"one byte", {0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are copied into a fresh heap buffer, and the count passed is the data's own
        // size, not the buffer's.
        const auto bytes = std::make_unique<uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
        EXPECT_FALSE(DescribeCertificate(bytes.get(), c.bytes.size(), Now).has_value());
    }
}

class DecodeCertificateTest : public testing::Test {
protected:
    // The cache folder is cleared before each test so that files left over from earlier runs
    // cannot match the cached-bytes checks.
    void SetUp() override { std::filesystem::remove_all(CertificateCacheFolder()); }
};

TEST_F(DecodeCertificateTest, DescribesTheCertificateAndWritesTheCacheFile)
{
    // DecodeCertificate takes no present time, so the validity window is built around the real
    // clock.
    const Bytes der = MakeDer({{"CN", "decoded.test"}}, std::time(nullptr) - 60, std::time(nullptr) + 3600);
    const std::optional<CertificateFacts> facts = DecodeCertificate("192.0.2.10", der);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->subject, "decoded.test");
    EXPECT_EQ(facts->validity, CertificateValidity::Valid);
    EXPECT_EQ(CachedCertificate("192.0.2.10"), der);

    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(stat(CertificateCacheFolder().c_str(), &folder), 0);
    ASSERT_EQ(stat((CertificateCacheFolder() + "192.0.2.10.cert").c_str(), &file), 0);
    // The mask 07777 keeps the permission and special bits and drops the file-type bits from
    // st_mode.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
}

// Validity is judged against the present time.
TEST_F(DecodeCertificateTest, NotYetValidAndExpiredAreJudgedAgainstThePresentTime)
{
    const std::time_t now = std::time(nullptr);
    struct Case {
        const char* name;
        std::time_t from;
        std::time_t until;
        CertificateValidity validity;
    };
    const Case cases[] = {
        {"begins in an hour", now + 3600, now + 7200, CertificateValidity::NotYetValid},
        {"ended an hour ago", now - 7200, now - 3600, CertificateValidity::Expired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes der = MakeDer({{"CN", "x"}}, c.from, c.until);
        const std::optional<CertificateFacts> facts = DecodeCertificate("192.0.2.10", der);
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->validity, c.validity);
    }
}

// Bytes that are no certificate leave an older cache file alone.
TEST_F(DecodeCertificateTest, NoCertificateLeavesTheOlderFile)
{
    const Bytes older = MakeDer({{"CN", "older"}});
    ASSERT_EQ(WriteCertificateCache("192.0.2.10", older.data(), static_cast<int>(older.size())), 1);
    // Both 200 junk bytes and an empty input are tried, and the file written earlier must survive
    // each of them.
    for (const Bytes& junk : {Bytes(200, 0x42), Bytes{}}) {
        SCOPED_TRACE(junk.size());
        EXPECT_FALSE(DecodeCertificate("192.0.2.10", junk).has_value());
        EXPECT_EQ(CachedCertificate("192.0.2.10"), older);
    }
    // No file appears for an address that was never written.
    EXPECT_TRUE(CachedCertificate("192.0.2.11").empty());
}

// When the cache cannot be written, the certificate is described all the same.
TEST_F(DecodeCertificateTest, AnUnwritableCacheStillDescribesTheCertificate)
{
    const std::filesystem::path folder = CertificateCacheFolder();
    std::filesystem::create_directories(folder.parent_path().parent_path());
    {
        // A regular file is created at the cache folder's path, without its slash, so the folder
        // cannot be created and every write fails.
        std::ofstream blocker(folder.parent_path());
    }
    const Bytes der = MakeDer({{"CN", "unwritable"}});
    EXPECT_EQ(WriteCertificateCache("192.0.2.10", der.data(), static_cast<int>(der.size())), 0);
    const std::optional<CertificateFacts> facts = DecodeCertificate("192.0.2.10", der);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->subject, "unwritable");
    // The expected days come from MakeDer's default validity range.
    EXPECT_EQ(facts->issueDate, "03/05/2013");
    EXPECT_EQ(facts->expiryDate, "01/01/2030");
    EXPECT_EQ(facts->validity, CertificateValidity::Valid);
    // This removes the blocking file so that later tests can create the folder.
    std::filesystem::remove(folder.parent_path());
}
