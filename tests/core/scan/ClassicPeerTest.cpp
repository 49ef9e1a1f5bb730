#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "scan/ScanHost.h"
#include "report/MemoryResultTable.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>

namespace {

std::string PeerFile(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(VANTOREL_BINARY_DIR) / "peer-files";
    std::filesystem::create_directories(folder);
    return folder / name;
}

} // namespace

// A real TLS server answers the fixed hello; the row shows its certificate.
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
        MemoryResultTable::Row row;
    };
    const Case cases[] = {
        {"TLS 1.0 with the RSA suites", "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA",
         {"127.0.0.1", "", "peer.vantorel.test", "01/02/2024", "07/08/2098", StatusValid}},
        {"TLS 1.2 only", "NORMAL:-VERS-ALL:+VERS-TLS1.2",
         {"127.0.0.1", "", "", "", "", "Error: Improper response received from this host"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(CertificateCacheFolder());
        TlsPeer peer("gnutls-serv",
                     {"--port", "{port}", "--priority", c.priority, "--x509certfile", certificateFile,
                      "--x509keyfile", keyFile},
                     PeerFile("gnutls-serv.log"));
        ASSERT_TRUE(peer.IsReady());

        MemoryResultTable table;
        const std::atomic<int> stopScan{0};
        const ScanTarget target = LoopbackTarget(peer.Port());
        // The classic hello alone: the second, modern probe has tests of its own.
        ScanOptions classicOnly;
        classicOnly.classicOnly = true;
        ASSERT_EQ(ScanHost(table, target, stopScan, classicOnly), 0);
        MemoryResultTable::Row expected = c.row;
        expected[ColumnPort] = std::to_string(peer.Port());
        EXPECT_EQ(table.RowAt(0), expected);
        const bool found = c.row[ColumnStatus] == StatusValid;
        EXPECT_EQ(ReadCertificateCache("127.0.0.1"), found ? certificate.Der() : std::vector<uint8_t>{});
    }
}
