/*
 * Runs the classic probe alone against a real gnutls-serv process on loopback. It compares the
 * finished row, the certificate cache, and the result's certificate, version and suite with what
 * the server should give. A generated RSA certificate and its key are written as PEM files under
 * the build folder, and the server is started once per priority string. With TLS 1.0 allowed, the
 * server answers with the certificate. With only TLS 1.2, the row reports an improper response and
 * nothing is cached or recorded.
 */
#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "report/ResultRow.h"
#include "scan/ScanHost.h"
#include "tls/ClassicHello.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// PeerFile gives a path in a peer-files folder under the build directory, creating the folder
// first so the PEM files and the server log can be written there.
std::string PeerFile(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(VANTOREL_BINARY_DIR) / "peer-files";
    std::filesystem::create_directories(folder);
    return folder / name;
}

// IsOfferedSuite tells whether suite is one of those the classic hello offers.
bool IsOfferedSuite(uint16_t suite)
{
    // Reads eleven two-byte big-endian values at the even offsets 46 through 66 of the hello and
    // compares each with suite.
    for (size_t offset = 46; offset < 68; offset += 2) {
        if ((ClassicHello[offset] << 8 | ClassicHello[offset + 1]) == suite)
            return true;
    }
    return false;
}

} // namespace

// A real TLS server answers the fixed hello; the row shows its certificate, the
// result its version and the suite it chose.
TEST(ProbePeer, GnutlsServerAnswersWithItsCertificate)
{
    CertificateRequest request;
    request.subject = {{"O", "Vantorel Test"}, {"CN", "peer.vantorel.test"}};
    request.notBefore = UtcTime(2024, 1, 2, 23, 45);
    request.notAfter = UtcTime(2098, 7, 8, 0, 15);
    request.key = KeyKind::Rsa2048;
    const TestCertificate certificate = TestCertificate::Make(request);
    const std::string certificateFile = PeerFile("gnutls-cert.pem");
    const std::string keyFile = PeerFile("gnutls-key.pem");
    certificate.WritePemFiles(certificateFile, keyFile);

    struct Case {
        const char* name;
        const char* priority;
        ResultRow row;
    };
    const Case cases[] = {
        {"TLS 1.0 with the RSA suites", "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA",
         {"127.0.0.1", "", "peer.vantorel.test", "01/02/2024", "07/08/2098", StatusValid}},
        {"TLS 1.2 only", "NORMAL:-VERS-ALL:+VERS-TLS1.2",
         {"127.0.0.1", "", "", "", "", "Error: Improper response received from this host"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, so the cache check below sees only this case's certificate, or
        // none.
        std::filesystem::remove_all(CertificateCacheFolder());
        TlsPeer peer("gnutls-serv",
                     {"--port", "{port}", "--priority", c.priority, "--x509certfile", certificateFile,
                      "--x509keyfile", keyFile},
                     PeerFile("gnutls-serv.log"));
        ASSERT_TRUE(peer.IsReady());

        const ScanStop stop;
        // The classic hello alone: the second, modern probe has tests of its own.
        ScanOptions classicOnly;
        classicOnly.classicOnly = true;
        const ScanResult result = ScanHost(LoopbackTarget(peer.Port()), classicOnly, stop);
        ResultRow expected = c.row;
        // The port is known only once the server runs, so it is put into the expected row here.
        expected[ColumnPort] = std::to_string(peer.Port());
        EXPECT_EQ(FinishedRow(result), expected);
        const bool found = c.row[ColumnStatus] == StatusValid;
        EXPECT_EQ(CachedCertificate("127.0.0.1"), found ? certificate.Der() : std::vector<uint8_t>{});
        EXPECT_EQ(result.certificate, found ? certificate.Der() : std::vector<uint8_t>{});
        // A found certificate comes with version 0x0301, the TLS 1.0 the priority string allows;
        // the other case has neither version nor suite.
        EXPECT_EQ(result.protocolVersion, found ? std::optional<uint16_t>(0x0301) : std::nullopt);
        ASSERT_EQ(result.cipherSuite.has_value(), found);
        if (found) {
            // Only membership among the offered suites is checked, since the server may pick any
            // of them.
            EXPECT_TRUE(IsOfferedSuite(*result.cipherSuite)) << *result.cipherSuite;
        }
    }
}
