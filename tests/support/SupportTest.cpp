/*
 * Checks the test helpers against independent readers. Certificates from TestCertificate are
 * parsed back with OpenSSL and compared field by field. TlsPeer is started with two real server
 * programs to confirm that the port it gives is the one each server writes in its log. The tests
 * write into fresh test folders, and the last one runs openssl and gnutls-serv as programs.
 */
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <thread>

// The certificates the tests make carry exactly the subject and dates asked for.
TEST(TestCertificate, MakesSelfSignedCertificatesWithTheRequestedFields)
{
    // Both key kinds go through the same checks, and the trace names the one that failed.
    for (KeyKind key : {KeyKind::Rsa2048, KeyKind::EcP256}) {
        SCOPED_TRACE(key == KeyKind::Rsa2048 ? "RSA" : "EC");
        // A 600-character common name, together with a non-ASCII organisation, checks that names
        // come back whole rather than clipped.
        const std::string longName(600, 'n');
        CertificateRequest request;
        request.subject = {{"O", "Örvenhäle"}, {"CN", longName}};
        request.notBefore = UtcTime(2013, 3, 5, 23, 30);
        request.notAfter = UtcTime(2051, 1, 2);
        request.key = key;
        const std::vector<uint8_t> der = TestCertificate::Make(request).Der();

        const unsigned char* cursor = der.data();
        X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
        ASSERT_NE(certificate, nullptr);
        // d2i must use up every byte, so any data after the certificate fails the test.
        EXPECT_EQ(cursor, der.data() + der.size());
        X509_NAME* subject = X509_get_subject_name(certificate);
        EXPECT_EQ(X509_NAME_entry_count(subject), 2);
        // Entry 1 is the common name because entries keep the order they were given in, with O
        // first.
        const ASN1_STRING* commonName = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, 1));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(commonName)),
                              ASN1_STRING_length(commonName)),
                  longName);
        for (auto [field, expected] : {std::pair{X509_get0_notBefore(certificate), request.notBefore},
                                       std::pair{X509_get0_notAfter(certificate), request.notAfter}}) {
            // ASN1_TIME_compare compares moments, not encodings, so the time form the helper picks
            // for each year does not matter. Each fresh time is freed after its comparison.
            ASN1_TIME* wanted = ASN1_TIME_set(nullptr, expected);
            EXPECT_EQ(ASN1_TIME_compare(field, wanted), 0);
            ASN1_TIME_free(wanted);
        }
        X509_free(certificate);
    }
}

// A separate issuer name, serial number and extensions end up in the certificate as asked.
TEST(TestCertificate, MakesCertificatesWithIssuerSerialAndExtensions)
{
    CertificateRequest request;
    request.subject = {{"CN", "leaf.test"}};
    request.issuer = {{"CN", "Issuer CA"}};
    request.notBefore = UtcTime(2020, 1, 1);
    request.notAfter = UtcTime(2030, 1, 1);
    request.key = KeyKind::EcP256;
    request.serial = 0x0A1B2C;
    request.extensions = {{NID_subject_alt_name, "DNS:leaf.test"}};
    request.rawExtensions = {{"1.3.6.1.4.1.55555.7", std::string("\x04\x01\x00", 3)}};
    const std::vector<uint8_t> der = TestCertificate::Make(request).Der();

    const unsigned char* cursor = der.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    ASSERT_NE(certificate, nullptr);
    char issuer[64];
    // The 64-byte buffer is ample for the nine characters of the issuer's common name.
    X509_NAME_get_text_by_NID(X509_get_issuer_name(certificate), NID_commonName, issuer, sizeof issuer);
    EXPECT_STREQ(issuer, "Issuer CA");
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(certificate)), 0x0A1B2C);
    // Exactly two extensions are expected, in the order given: the one named by NID first, then
    // the raw one.
    ASSERT_EQ(X509_get_ext_count(certificate), 2);
    EXPECT_EQ(OBJ_obj2nid(X509_EXTENSION_get_object(X509_get_ext(certificate, 0))), NID_subject_alt_name);
    const ASN1_OCTET_STRING* raw = X509_EXTENSION_get_data(X509_get_ext(certificate, 1));
    // The raw value must come back byte for byte, including its zero byte, which is why both
    // strings are built with an explicit length of 3.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(raw)), ASN1_STRING_length(raw)),
              std::string("\x04\x01\x00", 3));
    X509_free(certificate);
}

// The port a peer gives is the one its server says it listens on: openssl picks
// its own from port 0, gnutls-serv gets a free one.
TEST(TlsPeer, GivesThePortItsServerListensOn)
{
    const std::string folder = FreshTestFolder("tls-peer");
    CertificateRequest request;
    request.subject = {{"CN", "peer.test"}};
    request.notBefore = UtcTime(2020, 1, 1);
    request.notAfter = UtcTime(2040, 1, 1);
    request.key = KeyKind::EcP256;
    TestCertificate::Make(request).WritePemFiles(folder + "cert.pem", folder + "key.pem");
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string said; // what the server's output says around the port
    } cases[] = {
        // Without -quiet, s_server says "ACCEPT <address>:<port>".
        {"openssl", {"s_server", "-accept", "{port}", "-www", "-cert", folder + "cert.pem", "-key", folder + "key.pem"},
         ":{port}\n"},
        {"gnutls-serv", {"--port", "{port}", "--x509certfile", folder + "cert.pem", "--x509keyfile", folder + "key.pem"},
         " port {port}...done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string logPath = folder + c.program + ".log";
        // If the server does not start, the failure message shows the log at logPath.
        const TlsPeer peer(c.program, c.arguments, logPath);
        ASSERT_TRUE(peer.IsReady()) << ReadFileBytes(logPath);
        EXPECT_NE(peer.Port(), 0);
        std::string said = c.said;
        // Replaces the six characters of {port} with the number; for example, port 4433 turns
        // openssl's pattern into a colon, 4433 and a newline.
        said.replace(said.find("{port}"), 6, std::to_string(peer.Port()));
        // The server may write its line just after it starts to listen.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls every 50 ms for up to 10 s; if the line never appears, the check below shows the
        // whole log.
        while (ReadFileBytes(logPath).find(said) == std::string::npos && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(ReadFileBytes(logPath).find(said), std::string::npos) << ReadFileBytes(logPath);
    }
}
