/*
 * Tests ReadCertificateDetails, which turns DER bytes into issued-to and issued-by names, validity
 * strings and an ordered list of named fields. The helpers build certificates from a
 * CertificateRequest through TestCertificate and look fields up by name. Digest computes reference
 * fingerprints with libcrypto, in the same colon-separated hex form the details use. The cases
 * cover the full field list of an RSA server certificate and an EC key with its curve. They also
 * cover the fallback for the subject name, repair of text that is not UTF-8, hex output for
 * unknown extensions, fingerprints that ignore trailing bytes, and rejection of malformed or
 * truncated input.
 */
#include "cert/CertificateDetails.h"
#include "support/TestCertificate.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>

#include <algorithm>
#include <regex>

namespace {

// Returns a pointer into details.fields for the first field with that name, valid only while
// details lives, or null if there is none.
const CertificateField* FindField(const CertificateDetails& details, const std::string& name)
{
    for (const auto& field : details.fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

std::string FieldValue(const CertificateDetails& details, const std::string& name)
{
    const CertificateField* field = FindField(details, name);
    // A missing field yields a marker that names it, so a failed comparison prints which field was
    // absent.
    return field != nullptr ? field->value : "<missing field " + name + ">";
}

std::optional<CertificateDetails> Read(const std::vector<unsigned char>& der)
{
    return ReadCertificateDetails(der.data(), static_cast<int>(der.size()));
}

std::string Digest(const std::vector<unsigned char>& der, const EVP_MD* digest)
{
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The whole vector is hashed, trailing bytes included, and length receives the digest size.
    EVP_Digest(der.data(), der.size(), hash, &length, digest, nullptr);
    std::string text;
    char pair[4];
    for (unsigned int i = 0; i < length; ++i) {
        // The first byte has no colon and every later one is prefixed with one. For example, 0x0A
        // and 0x1B give "0A:1B". The four-byte buffer holds ":XX" plus the terminator.
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", hash[i]);
        text += pair;
    }
    return text;
}

// A request for a certificate valid from 2013-03-05 23:30:00 to 2033-03-05 23:30:00 UTC.
CertificateRequest Request(KeyKind key)
{
    CertificateRequest request;
    request.key = key;
    request.notBefore = UtcTime(2013, 3, 5, 23, 30);
    request.notAfter = UtcTime(2033, 3, 5, 23, 30);
    return request;
}

std::vector<unsigned char> MakeCertificate(const CertificateRequest& request)
{
    return TestCertificate::Make(request).Der();
}

CertificateRequest ServerRequest()
{
    CertificateRequest request = Request(KeyKind::Rsa2048);
    request.subject = {{"C", "CH"}, {"O", "Prüfstelle Zürich"}, {"CN", "zürich.example.test"}};
    request.issuer = {{"C", "DE"}, {"O", "Vantorel Test"}, {"CN", "Vantorel Test CA"}};
    // Each serial byte is printed as two hex digits joined by colons, so 0x0A1B2C appears as
    // "0A:1B:2C".
    request.serial = 0x0A1B2C;
    // The values use OpenSSL's extension config syntax, where a "critical," prefix marks the
    // extension as critical, which the field name then shows.
    request.extensions = {
        {NID_basic_constraints, "critical,CA:FALSE"},
        {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
        {NID_ext_key_usage, "serverAuth"},
        {NID_subject_alt_name, "DNS:example.test,DNS:www.example.test,IP:127.0.0.1"},
    };
    return request;
}

TEST(CertificateDetails, ShowsGeneralAndDetailFieldsOfAnRsaServerCertificate)
{
    const std::vector<unsigned char> der = MakeCertificate(ServerRequest());
    const auto details = Read(der);
    ASSERT_TRUE(details.has_value());

    EXPECT_EQ(details->issuedTo, "zürich.example.test");
    EXPECT_EQ(details->issuedBy, "Vantorel Test CA");
    EXPECT_EQ(details->validFrom, "2013-03-05 23:30:00 UTC");
    EXPECT_EQ(details->validTo, "2033-03-05 23:30:00 UTC");

    // The order is fixed. Names are printed with their attributes reversed from the request, so
    // subject C, O, CN reads "CN = ..., O = ..., C = CH".
    const std::vector<CertificateField> expected = {
        {"Version", "V3"},
        {"Serial number", "0A:1B:2C"},
        {"Signature algorithm", "sha256WithRSAEncryption"},
        {"Issuer", "CN = Vantorel Test CA, O = Vantorel Test, C = DE"},
        {"Valid from", "2013-03-05 23:30:00 UTC"},
        {"Valid to", "2033-03-05 23:30:00 UTC"},
        {"Subject", "CN = zürich.example.test, O = Prüfstelle Zürich, C = CH"},
        {"Public key", "RSA (2048 bits)"},
        {"X509v3 Basic Constraints (critical)", "CA:FALSE"},
        {"X509v3 Key Usage (critical)", "Digital Signature, Key Encipherment"},
        {"X509v3 Extended Key Usage", "TLS Web Server Authentication"},
        {"X509v3 Subject Alternative Name", "DNS:example.test, DNS:www.example.test, IP Address:127.0.0.1"},
        {"SHA-1 fingerprint", Digest(der, EVP_sha1())},
        {"SHA-256 fingerprint", Digest(der, EVP_sha256())},
    };
    // The sizes are checked first so that the indexed loop stays in range.
    ASSERT_EQ(details->fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(details->fields[i].name, expected[i].name);
        EXPECT_EQ(details->fields[i].value, expected[i].value);
    }
    // SHA-1 has 20 bytes, printed as 19 "XX:" groups plus one final pair, and SHA-256 has 32
    // bytes, printed as 31 groups plus one.
    EXPECT_TRUE(std::regex_match(FieldValue(*details, "SHA-1 fingerprint"), std::regex("([0-9A-F]{2}:){19}[0-9A-F]{2}")));
    EXPECT_TRUE(
        std::regex_match(FieldValue(*details, "SHA-256 fingerprint"), std::regex("([0-9A-F]{2}:){31}[0-9A-F]{2}")));
}

TEST(CertificateDetails, ShowsAnEcKeyWithItsCurveAndEcdsaSignature)
{
    CertificateRequest request = Request(KeyKind::EcP256);
    request.subject = {{"CN", "ec.example.test"}};
    request.notBefore = UtcTime(2050, 1, 1);
    request.notAfter = UtcTime(2099, 12, 31, 23, 59, 59);
    const auto details = Read(MakeCertificate(request));
    ASSERT_TRUE(details.has_value());

    EXPECT_EQ(FieldValue(*details, "Public key"), "EC (256 bits, prime256v1)");
    EXPECT_EQ(FieldValue(*details, "Signature algorithm"), "ecdsa-with-SHA256");
    // The request names no issuer, and the expected issuer is the subject's CN.
    EXPECT_EQ(details->issuedBy, "ec.example.test");
    EXPECT_EQ(details->validFrom, "2050-01-01 00:00:00 UTC");
    EXPECT_EQ(details->validTo, "2099-12-31 23:59:59 UTC");
}

TEST(CertificateDetails, IssuedToFallsBackFromCommonNameThroughUnitOrganisationAndMail)
{
    struct Case {
        const char* label;
        std::vector<NameAttribute> subject;
        std::string issuedTo;
    };
    // Unlike DescribeCertificate, an empty subject here gives an empty string. The name is cut at
    // an embedded zero, so the text after the zero never shows.
    const Case cases[] = {
        {"common name wins", {{"O", "Org"}, {"OU", "Unit"}, {"CN", "host"}}, "host"},
        {"unit without common name", {{"emailAddress", "a@example.test"}, {"O", "Org"}, {"OU", "Unit"}}, "Unit"},
        {"organisation", {{"emailAddress", "a@example.test"}, {"O", "Org"}}, "Org"},
        {"mail address", {{"C", "DE"}, {"emailAddress", "a@example.test"}}, "a@example.test"},
        {"none of them: the first attribute", {{"C", "DE"}, {"L", "Berlin"}}, "DE"},
        {"embedded zero ends the name", {{"CN", std::string("host.test\0.evil.test", 20)}}, "host.test"},
        {"empty name", {}, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        CertificateRequest request = Request(KeyKind::EcP256);
        request.subject = testCase.subject;
        request.issuer = {{"CN", "Issuer"}};
        const auto details = Read(MakeCertificate(request));
        ASSERT_TRUE(details.has_value());
        EXPECT_EQ(details->issuedTo, testCase.issuedTo);
    }
}

// Replaces the first occurrence of from by to, which has the same length.
void Patch(std::vector<unsigned char>& der, const std::string& from, const std::string& to)
{
    // The test fails with the missing text printed if from does not occur.
    const auto at = std::search(der.begin(), der.end(), from.begin(), from.end());
    ASSERT_NE(at, der.end()) << from;
    // Equal lengths leave every DER length field in the encoding correct.
    std::copy(to.begin(), to.end(), at);
}

TEST(CertificateDetails, TextsThatAreNotUtf8ComeOutAsValidUtf8)
{
    CertificateRequest request = Request(KeyKind::EcP256);
    // The subject uses a BIT STRING and the issuer a T61String, two string types that are not
    // UTF-8.
    request.subject = {{"CN", "raw\xFF", V_ASN1_BIT_STRING}};
    request.issuer = {{"CN", "caf\xE9", V_ASN1_T61STRING}};
    request.extensions = {{NID_subject_alt_name, "DNS:badQQname"}};
    // libcrypto builds no such name itself, so the bytes are patched into the encoding.
    std::vector<unsigned char> der = MakeCertificate(request);
    // The two placeholder letters are swapped for two bytes that are not UTF-8, which keeps the
    // length the same.
    Patch(der, "badQQname", "bad\xFF\xC3name");
    const auto details = Read(der);
    ASSERT_TRUE(details.has_value());

    EXPECT_EQ(details->issuedTo, "raw\xEF\xBF\xBD");
    // The Subject field shows the BIT STRING as hex, while issuedTo shows the repaired bytes.
    EXPECT_EQ(FieldValue(*details, "Subject"), "CN = #030500726177FF");
    // The T61String byte comes out as a two-byte UTF-8 character.
    EXPECT_EQ(details->issuedBy, "café");
    EXPECT_EQ(FieldValue(*details, "Issuer"), "CN = café");
    EXPECT_EQ(FieldValue(*details, "X509v3 Subject Alternative Name"), "DNS:bad\xEF\xBF\xBD\xEF\xBF\xBDname");
}

TEST(CertificateDetails, ExtensionsOpenSslCannotPrintShowTheirContentInHex)
{
    CertificateRequest request = Request(KeyKind::EcP256);
    request.subject = {{"CN", "host"}};
    // The extension carries an OID OpenSSL does not know, together with its raw content bytes.
    request.rawExtensions = {{"1.3.6.1.4.1.55555.7", std::string("\x04\x02\xAB\x00", 4)}};
    const auto details = Read(MakeCertificate(request));
    ASSERT_TRUE(details.has_value());
    // Such a value is shown as each content byte in two hex digits joined by colons.
    EXPECT_EQ(FieldValue(*details, "1.3.6.1.4.1.55555.7"), "04:02:AB:00");
}

TEST(CertificateDetails, FingerprintsCoverOnlyTheCertificateBeforeTrailingBytes)
{
    CertificateRequest request = Request(KeyKind::EcP256);
    request.subject = {{"CN", "host"}};
    const std::vector<unsigned char> der = MakeCertificate(request);
    std::vector<unsigned char> padded = der;
    padded.insert(padded.end(), {0x00, 0x01, 0x02});

    const auto details = Read(padded);
    ASSERT_TRUE(details.has_value());
    // The fingerprint must match that of the unpadded bytes, so the three extra bytes are not
    // hashed.
    EXPECT_EQ(FieldValue(*details, "SHA-256 fingerprint"), Digest(der, EVP_sha256()));
}

TEST(CertificateDetails, RejectsBytesThatAreNoCertificate)
{
    const std::vector<unsigned char> der = MakeCertificate(ServerRequest());
    const std::string text = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    struct Case {
        const char* label;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one zero byte", {0x00}},
        {"garbage", {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03}},
        {"a sequence claiming more than it holds", {0x30, 0x82, 0x27, 0x10, 0x30, 0x00}},
        {"an empty sequence", {0x30, 0x00}},
        {"PEM text instead of DER", std::vector<unsigned char>(text.begin(), text.end())},
        {"first byte changed", [&] { auto bytes = der; bytes[0] = 0x31; return bytes; }()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_FALSE(ReadCertificateDetails(testCase.bytes.data(), static_cast<int>(testCase.bytes.size())));
    }
    // A null pointer, a zero length and a negative length all give nothing.
    EXPECT_FALSE(ReadCertificateDetails(nullptr, 10));
    EXPECT_FALSE(ReadCertificateDetails(der.data(), 0));
    EXPECT_FALSE(ReadCertificateDetails(der.data(), -1));
}

TEST(CertificateDetails, RejectsEveryTruncationOfACertificate)
{
    const std::vector<unsigned char> der = MakeCertificate(ServerRequest());
    // Every prefix from 1 byte up to one byte short of the whole certificate must be rejected.
    for (size_t length = 1; length < der.size(); ++length) {
        // Copied so that AddressSanitizer sees any read past the given count.
        const std::vector<unsigned char> prefix(der.begin(), der.begin() + static_cast<long>(length));
        EXPECT_FALSE(ReadCertificateDetails(prefix.data(), static_cast<int>(length))) << "length " << length;
    }
    // The full bytes are accepted, which shows that the rejections came from the length alone.
    EXPECT_TRUE(Read(der));
}

} // namespace
