/*
 * Tests certificate verification and certificate summaries against a small test PKI that openssl
 * builds once per suite, plus a hashed folder holding only its root. Each trust test builds a
 * TrustStore from a CA file, a CA folder or the system roots. It then runs CheckTrust on a DER
 * chain, leaf first, at a fixed check time, and compares the trusted flag, the verify error text
 * and the name match. The summary tests compare SummarizeCertificate fields with what the openssl
 * command prints for the same files. The suite shares s_pki and s_rootsFolder, which are set in
 * SetUpTestSuite and checked in SetUp, so each fixture test stops at once if openssl failed.
 */
#include "cert/CertificateSummary.h"
#include "cert/CertificateTrust.h"

#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TestPki.h"

#include <gtest/gtest.h>

#include <openssl/obj_mac.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

// A fixed check time keeps the validity results independent of the clock; the expired-intermediate
// cases differ only in the time they pass.
const std::time_t Now = UtcTime(2026, 6, 1);

class CertificateTrustTest : public testing::Test {
protected:
    // Runs once before the first fixture test, so every test reads the same generated
    // certificates.
    static void SetUpTestSuite()
    {
        const std::string folder = FreshTestFolder("certificate-trust");
        // Heap allocation keeps the PKI alive across all tests until TearDownTestSuite deletes it;
        // readiness is asserted per test in SetUp rather than here.
        s_pki = new TestPki(folder);
        // A hashed folder holding the root alone.
        const std::string roots = folder + "roots";
        // The single quotes keep paths with spaces whole, and && stops at the first failing step;
        // openssl rehash adds the hash-named links that a CA folder lookup finds issuers by.
        const std::string command = "mkdir '" + roots + "' && cp '" + s_pki->Pem("root") + "' '" + roots +
                                    "/' && openssl rehash '" + roots + "' > /dev/null 2>&1";
        // An empty folder name records failure, which SetUp turns into a failed assertion in each
        // test.
        s_rootsFolder = std::system(command.c_str()) == 0 ? roots : "";
    }
    static void TearDownTestSuite()
    {
        delete s_pki;
        // Reset so no later code sees the deleted object.
        s_pki = nullptr;
    }
    // ASSERT here ends the current test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(s_pki->IsReady()) << "openssl could not make the test PKI";
        ASSERT_FALSE(s_rootsFolder.empty()) << "openssl rehash failed";
    }

    // Builds a chain in the order given, so the first name is the leaf and the rest are the
    // certificates sent with it.
    static CertificateChain Chain(std::initializer_list<const char*> names)
    {
        CertificateChain chain;
        for (const char* name : names)
            chain.push_back(s_pki->Der(name));
        return chain;
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; on failure
    // the load message is shown and the store returned is null.
    static std::shared_ptr<const TrustStore> Store(const std::string& caFile, const std::string& caPath)
    {
        std::string message;
        // An empty string leaves that location unused; with both empty, as in noRoots, the store
        // holds no roots at all.
        auto store = TrustStore::FromLocations(caFile, caPath, message);
        EXPECT_TRUE(store) << message;
        return store;
    }

    static TestPki* s_pki;
    static std::string s_rootsFolder;
};

TestPki* CertificateTrustTest::s_pki = nullptr;
std::string CertificateTrustTest::s_rootsFolder;

TEST_F(CertificateTrustTest, VerifiesChainsAndNamesAsAClientWould)
{
    const auto rootFile = Store(s_pki->Pem("root"), "");
    const auto rootFolder = Store("", s_rootsFolder);
    const auto noRoots = Store("", "");
    struct Case {
        const char* label;
        CertificateChain chain;
        // Raw pointers into the shared_ptrs above, which live for the whole test.
        const TrustStore* store;
        std::string name;
        bool nameIsAddress;
        std::time_t now;
        bool trusted;
        std::string trustError;
        bool nameMatch;
    };
    const Case cases[] = {
        {"root as CA file", Chain({"good", "inter"}), rootFile.get(), "good.test", false, Now, true, "", true},
        {"root in a hashed folder", Chain({"good", "inter"}), rootFolder.get(), "good.test", false, Now, true, "",
         true},
        {"no roots", Chain({"good", "inter"}), noRoots.get(), "good.test", false, Now, false,
         "unable to get local issuer certificate", true},
        {"intermediate not sent", Chain({"good"}), rootFile.get(), "good.test", false, Now, false,
         "unable to get local issuer certificate", true},
        {"host names ignore case", Chain({"good", "inter"}), rootFile.get(), "GOOD.Test", false, Now, true, "", true},
        {"self-signed", Chain({"self"}), rootFile.get(), "self.test", false, Now, false, "self-signed certificate",
         true},
        {"expired intermediate", Chain({"late", "old-inter"}), rootFile.get(), "late.test", false, Now, false,
         "certificate has expired", true},
        {"expired intermediate, checked while it was valid", Chain({"late", "old-inter"}), rootFile.get(),
         "late.test", false, UtcTime(2020, 6, 1), true, "", true},
        {"wrong host name", Chain({"other", "inter"}), rootFile.get(), "good.test", false, Now, true, "", false},
        {"a name is no address", Chain({"good", "inter"}), rootFile.get(), "good.test", true, Now, true, "", false},
        {"IP address in the names", Chain({"ip", "inter"}), rootFile.get(), "127.0.0.1", true, Now, true, "", true},
        {"another IPv4 address", Chain({"ip", "inter"}), rootFile.get(), "127.0.0.2", true, Now, true, "", false},
        {"an IPv6 address", Chain({"ip", "inter"}), rootFile.get(), "::1", true, Now, true, "", false},
        {"an address text as a host name", Chain({"ip", "inter"}), rootFile.get(), "127.0.0.1", false, Now, true,
         "", false},
        {"undecodable intermediate left out", {s_pki->Der("good"), {1, 2, 3}, s_pki->Der("inter")},
         rootFile.get(), "good.test", false, Now, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // CheckTrust returns a value whenever the leaf decodes; trustError carries openssl's
        // verify text and stays empty when trusted. The cases show that an undecodable middle
        // element is skipped, that a host name never matches an IP entry when nameIsAddress is
        // set, and that address text checked as a host name does not match the IP entry.
        const std::optional<CertificateTrust> trust = CheckTrust(c.chain, c.name, c.nameIsAddress, *c.store, c.now);
        ASSERT_TRUE(trust);
        EXPECT_EQ(trust->trusted, c.trusted);
        EXPECT_EQ(trust->trustError, c.trustError);
        EXPECT_EQ(trust->nameMatch, c.nameMatch);
        // checkedName echoes the name exactly as passed, so the mixed-case name comes back
        // unchanged.
        EXPECT_EQ(trust->checkedName, c.name);
    }
}

// Without a decodable first element there is no result at all, even when later elements decode.
TEST_F(CertificateTrustTest, NothingWithoutADecodableLeaf)
{
    const auto store = Store(s_pki->Pem("root"), "");
    EXPECT_FALSE(CheckTrust({}, "good.test", false, *store, Now));
    // The first element here does not decode, while the intermediate after it is a real
    // certificate.
    EXPECT_FALSE(CheckTrust({{0x30, 0x03, 0x02, 0x01}, s_pki->Der("inter")}, "good.test", false, *store, Now));
}

// Many scans share one store; the hashed folder is read as issuers are looked up.
TEST_F(CertificateTrustTest, OneStoreServesManyThreads)
{
    // A folder store is used because issuers are looked up on disk during each check, which makes
    // concurrent use of one store meaningful.
    const auto store = Store("", s_rootsFolder);
    const CertificateChain chain = Chain({"good", "inter"});
    // Atomic because all eight threads increment it at once.
    std::atomic<int> trusted{0};
    {
        // The jthreads join when this block ends, so the count below is read only after every
        // check is done.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t) {
            // Captures by reference are valid because chain, store and trusted outlive the inner
            // block.
            threads.emplace_back([&] {
                for (int i = 0; i < 25; ++i) {
                    const auto trust = CheckTrust(chain, "good.test", false, *store, Now);
                    if (trust && trust->trusted && trust->nameMatch)
                        ++trusted;
                }
            });
        }
    }
    // 8 threads times 25 checks gives 200; every check must be trusted and match the name.
    EXPECT_EQ(trusted, 8 * 25);
}

TEST_F(CertificateTrustTest, UnreadableLocationsAreNamed)
{
    const std::string folder = FreshTestFolder("certificate-trust-bad");
    // The file exists but holds no certificate, which gives a different reason than a missing
    // file.
    WriteFileBytes(folder + "empty.pem", "");
    struct Case {
        const char* label;
        std::string caFile;
        std::string caPath;
        std::string message;
    };
    // Each message names which location failed, its path and the OS or openssl reason; the last
    // case shows a readable CA file does not save a missing folder.
    const Case cases[] = {
        {"missing file", folder + "missing.pem", "",
         "cannot read the CA file " + folder + "missing.pem: No such file or directory"},
        {"file without certificates", folder + "empty.pem", "",
         "cannot read the CA file " + folder + "empty.pem: no certificate or crl found"},
        {"missing folder", "", folder + "missing",
         "cannot read the CA folder " + folder + "missing: No such file or directory"},
        {"good file, missing folder", s_pki->Pem("root"), folder + "missing",
         "cannot read the CA folder " + folder + "missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string message;
        EXPECT_FALSE(TrustStore::FromLocations(c.caFile, c.caPath, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(SystemTrustStore, LoadsAndDoesNotTrustALocalRoot)
{
    const auto store = TrustStore::System();
    ASSERT_TRUE(store);
    // A leaf valid across the check time and found in no system store, so the only failure left is
    // that it is self-signed.
    const CertificateChain chain = {EcLeafDer("valid.test", UtcTime(2020, 1, 1), UtcTime(2099, 1, 1))};
    const auto trust = CheckTrust(chain, "valid.test", false, *store, Now);
    ASSERT_TRUE(trust);
    EXPECT_FALSE(trust->trusted);
    EXPECT_EQ(trust->trustError, "self-signed certificate");
}

// Hex of "AB:CD" as openssl prints fingerprints, in lowercase without colons.
std::string PlainHex(std::string text)
{
    // Example: "AB:CD" loses its colon to give "ABCD", then lowercases to "abcd".
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    // The unsigned char parameter keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// AfterEquals is what follows '=' on openssl's one-line answer, without its line end.
std::string AfterEquals(const std::string& line)
{
    // Example: in "serial=0A1B\n" the '=' is at 6 and the last non-newline character at 10, so
    // substr(7, 4) gives "0A1B"; a line without '=' gives "".
    const size_t equals = line.find('=');
    const size_t end = line.find_last_not_of("\r\n");
    return equals == std::string::npos ? "" : line.substr(equals + 1, end - equals);
}

// SubjectAltNames splits openssl's "X509v3 Subject Alternative Name:" block into its items.
std::vector<std::string> SubjectAltNames(const std::string& printed)
{
    std::vector<std::string> names;
    // Text without a line break has no items line, which is how a certificate without the
    // extension prints, so the list stays empty.
    const size_t lineEnd = printed.find('\n');
    if (lineEnd == std::string::npos)
        return names;
    // Skips the header line; the items follow on the next line after indentation.
    std::string items = printed.substr(lineEnd + 1);
    items.erase(0, items.find_first_not_of(' '));
    items.erase(items.find_last_not_of("\r\n") + 1);
    std::istringstream stream(items);
    for (std::string item; std::getline(stream, item, ',');)
        names.push_back(item.substr(item.find_first_not_of(' ')));
    return names;
}

TEST_F(CertificateTrustTest, SummaryAgreesWithTheOpensslCommand)
{
    const std::string folder = FreshTestFolder("certificate-summary");
    CertificateRequest request;
    // A certificate with every kind of alternative name, written under the PKI name "many" so Der
    // and Openssl read it like the other names.
    request.subject = {{"CN", "many.test"}};
    request.notBefore = UtcTime(2024, 1, 1);
    request.notAfter = UtcTime(2030, 1, 1);
    request.extensions = {{NID_subject_alt_name, "DNS:a.example,DNS:*.b.example,IP:127.0.0.1,IP:::1,email:x@y.test"}};
    TestCertificate::Make(request).WritePemFiles(s_pki->Pem("many"), folder + "many.key");

    // For each certificate, the fingerprint is compared as lowercase hex without colons, the
    // serial as openssl prints it, and the names item by item in order.
    for (const char* name : {"good", "ip", "near", "self", "inter", "many"}) {
        SCOPED_TRACE(name);
        const std::optional<CertificateSummary> summary = SummarizeCertificate(s_pki->Der(name));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->sha256, PlainHex(AfterEquals(s_pki->Openssl("x509 -noout -fingerprint -sha256", name))));
        EXPECT_EQ(summary->serial, AfterEquals(s_pki->Openssl("x509 -noout -serial", name)));
        EXPECT_EQ(summary->subjectAltNames, SubjectAltNames(s_pki->Openssl("x509 -noout -ext subjectAltName", name)));
    }
    const std::optional<CertificateSummary> many = SummarizeCertificate(s_pki->Der("many"));
    ASSERT_TRUE(many);
    // IP entries read "IP Address:", the IPv6 one is written out in full uncompressed groups, and
    // items keep the order they had in the extension.
    EXPECT_EQ(many->subjectAltNames, (std::vector<std::string>{"DNS:a.example", "DNS:*.b.example",
                                                               "IP Address:127.0.0.1", "IP Address:0:0:0:0:0:0:0:1",
                                                               "email:x@y.test"}));
}

TEST_F(CertificateTrustTest, SummaryNamesIssuerKeyAndSignature)
{
    const std::optional<CertificateSummary> good = SummarizeCertificate(s_pki->Der("good"));
    ASSERT_TRUE(good);
    // Subject and issuer are the common name text alone, and notAfter is the certificate's end
    // time as a Unix time.
    EXPECT_EQ(good->subject, "good.test");
    EXPECT_EQ(good->issuer, "Test Intermediate");
    EXPECT_EQ(good->key, "EC P-256");
    EXPECT_EQ(good->signatureAlgorithm, "ecdsa-with-SHA256");
    EXPECT_EQ(good->notAfter, UtcTime(2098, 1, 1));
    // Bytes that are no certificate give no summary rather than an empty one.
    EXPECT_FALSE(SummarizeCertificate(std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(CertificateSummary, NamesEachKindOfKey)
{
    struct Case {
        KeyKind kind;
        const char* key;
        const char* signature;
    };
    // Each key kind gets its own self-made certificate; the P-521 key is expected to sign with
    // SHA-256, while Ed25519 and Ed448 have no separate digest in their names.
    const Case cases[] = {
        {KeyKind::Rsa2048, "RSA 2048", "sha256WithRSAEncryption"},
        {KeyKind::RsaPss2048, "RSA-PSS 2048", "rsassaPss"},
        {KeyKind::EcP256, "EC P-256", "ecdsa-with-SHA256"},
        {KeyKind::EcP521, "EC P-521", "ecdsa-with-SHA256"},
        {KeyKind::Ed25519, "Ed25519", "ED25519"},
        {KeyKind::Ed448, "Ed448", "ED448"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CertificateRequest request;
        request.subject = {{"CN", "key.test"}};
        request.notBefore = UtcTime(2024, 1, 1);
        request.notAfter = UtcTime(2030, 1, 1);
        request.key = c.kind;
        const std::optional<CertificateSummary> summary = SummarizeCertificate(TestCertificate::Make(request).Der());
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->key, c.key);
        EXPECT_EQ(summary->signatureAlgorithm, c.signature);
    }
}

} // namespace
