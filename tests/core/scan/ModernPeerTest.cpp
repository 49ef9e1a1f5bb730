// Real TLS servers of today, started from the system's packages on loopback:
// the scan must fill the row through the modern probe when the classic hello is
// refused, and must leave servers that take the classic hello to it alone.
#include "cert/CertificateCache.h"
#include "cert/CertificateDecoding.h"
#include "report/ResultRow.h"
#include "scan/ProbeOutcome.h"
#include "scan/ScanHost.h"
#include "scan/TargetText.h"
#include "support/CountingRelay.h"
#include "support/LoopbackListener.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <openssl/obj_mac.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Places every certificate, key and server log of these tests in one folder under the build tree,
// creating it on first use.
std::string PeerFile(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(VANTOREL_BINARY_DIR) / "modern-peer-files";
    std::filesystem::create_directories(folder);
    return folder / name;
}

// der holds the bytes the scan must hand back unchanged; the two paths are what the server program
// is started with.
struct PeerCertificate {
    std::string subject;
    std::string certificateFile;
    std::string keyFile;
    std::vector<uint8_t> der;
};

// MakePeerCertificate writes a certificate for subject, valid from 2024 to 2097,
// with an RSA or an ECDSA key and the extensions given.
PeerCertificate MakePeerCertificate(const std::string& subject, KeyKind key,
                                    std::vector<std::pair<int, std::string>> extensions = {})
{
    CertificateRequest request;
    request.subject = {{"CN", subject}};
    // These dates are what ValidRow writes as 03/04/2024 and 08/09/2097, so the two must change
    // together.
    request.notBefore = UtcTime(2024, 3, 4, 5, 6);
    request.notAfter = UtcTime(2097, 8, 9, 10, 11);
    request.key = key;
    request.extensions = std::move(extensions);
    const TestCertificate certificate = TestCertificate::Make(request);
    // Files are named after the subject, so two certificates made with one subject would overwrite
    // each other's PEM files.
    PeerCertificate files{subject, PeerFile(subject + ".pem"), PeerFile(subject + ".key"), certificate.Der()};
    certificate.WritePemFiles(files.certificateFile, files.keyFile);
    return files;
}

ResultRow ValidRow(const std::string& subject, uint16_t port)
{
    // The row is written by hand from the dates MakePeerCertificate sets, so the scan is checked
    // against known text rather than only against the project's own decoder.
    return {"127.0.0.1", std::to_string(port), subject, "03/04/2024", "08/09/2097", StatusValid};
}

// FileRow is the row of a valid certificate with what the project's own decoding
// reads from the file the server was given.
ResultRow FileRow(const PeerCertificate& certificate, uint16_t port)
{
    // The present time is passed in; since the certificates run to 2097, the row's status comes
    // out as StatusValid.
    const std::optional<CertificateFacts> facts =
        DescribeCertificate(certificate.der.data(), certificate.der.size(), std::time(nullptr));
    EXPECT_TRUE(facts.has_value());
    // With no facts, the empty row makes the caller's comparison fail after the missing value is
    // already reported.
    if (!facts)
        return {};
    return {"127.0.0.1", std::to_string(port), facts->subject.value_or(""), facts->issueDate, facts->expiryDate,
            StatusValid};
}

ScanTarget Target(const std::string& hostText, uint16_t port)
{
    ScanTarget target;
    // ReadHostText must succeed here; the port is set afterwards because host text carries no
    // port.
    EXPECT_EQ(ReadHostText(hostText, target), HostTextError::None);
    target.port = port;
    return target;
}

// Scan runs one scan of hostText and port.
ScanResult Scan(const std::string& hostText, uint16_t port, ScanOptions options = {})
{
    // A fresh ScanStop that is never signalled lets the scan run to its own end.
    const ScanStop stop;
    return ScanHost(Target(hostText, port), options, stop);
}

std::vector<std::string> OpensslServer(const PeerCertificate& certificate, std::vector<std::string> options)
{
    std::vector<std::string> arguments = {"s_server", "-accept", "{port}", "-www", "-quiet",
                                          "-cert", certificate.certificateFile, "-key", certificate.keyFile};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

std::vector<std::string> GnutlsServer(const PeerCertificate& certificate, const std::string& priority)
{
    std::vector<std::string> arguments = {"--port", "{port}", "--x509certfile", certificate.certificateFile,
                                          "--x509keyfile", certificate.keyFile};
    // An empty priority leaves out --priority, so gnutls-serv runs with its default set.
    if (!priority.empty()) {
        arguments.insert(arguments.end(), {"--priority", priority});
    }
    return arguments;
}

// One server setup to scan, with the certificate it must hand back and the protocol version the
// result must report.
struct PeerCase {
    const char* label;
    const char* program;
    std::vector<std::string> arguments;
    const PeerCertificate* certificate;
    uint16_t version;
    uint16_t suite = 0; // 0: whichever the server picks
};

void ScanEachPeer(const std::vector<PeerCase>& cases)
{
    for (const PeerCase& peerCase : cases) {
        SCOPED_TRACE(peerCase.label);
        // The cache folder is cleared before each case, so CachedCertificate below can only see
        // what this scan wrote.
        std::filesystem::remove_all(CertificateCacheFolder());
        TlsPeer peer(peerCase.program, peerCase.arguments, PeerFile("peer.log"));
        // ASSERT returns from ScanEachPeer, so a peer that never came up also skips the remaining
        // cases.
        ASSERT_TRUE(peer.IsReady());
        const ScanResult result = Scan("127.0.0.1", peer.Port());
        // The row is checked against hand-written text and again against what DescribeCertificate
        // reads from the same DER, so a fault on either side shows up.
        EXPECT_EQ(FinishedRow(result), ValidRow(peerCase.certificate->subject, peer.Port()));
        EXPECT_EQ(FinishedRow(result), FileRow(*peerCase.certificate, peer.Port()));
        EXPECT_EQ(result.certificate, peerCase.certificate->der);
        EXPECT_EQ(CachedCertificate("127.0.0.1"), peerCase.certificate->der);
        EXPECT_EQ(result.protocolVersion, peerCase.version);
        // A suite of 0 means the case accepts whatever suite the server chose.
        if (peerCase.suite != 0) {
            EXPECT_EQ(result.cipherSuite, peerCase.suite);
        }
    }
}

class ModernPeer : public ::testing::Test {
protected:
    // The certificates are made once and shared by every test of the fixture; TearDownTestSuite
    // frees the three static pointers.
    static void SetUpTestSuite()
    {
        s_rsa = new PeerCertificate(MakePeerCertificate("rsa.modern.test", KeyKind::Rsa2048));
        s_ecdsa = new PeerCertificate(MakePeerCertificate("ecdsa.modern.test", KeyKind::EcP256));
        // s_named is a second EC certificate, so the name indication test can tell which of two
        // certificates the server chose.
        s_named = new PeerCertificate(MakePeerCertificate("named.modern.test", KeyKind::EcP256));
    }
    static void TearDownTestSuite()
    {
        delete s_rsa;
        delete s_ecdsa;
        delete s_named;
    }

    static PeerCertificate* s_rsa;
    static PeerCertificate* s_ecdsa;
    static PeerCertificate* s_named;
};

PeerCertificate* ModernPeer::s_rsa = nullptr;
PeerCertificate* ModernPeer::s_ecdsa = nullptr;
PeerCertificate* ModernPeer::s_named = nullptr;

} // namespace

TEST_F(ModernPeer, Tls12ServersFillTheRow)
{
    ScanEachPeer({
        {"openssl TLS 1.2, RSA", "openssl", OpensslServer(*s_rsa, {"-tls1_2"}), s_rsa, 0x0303},
        {"openssl TLS 1.2, ECDSA", "openssl", OpensslServer(*s_ecdsa, {"-tls1_2"}), s_ecdsa, 0x0303},
        {"gnutls TLS 1.2 only", "gnutls-serv", GnutlsServer(*s_rsa, "NORMAL:-VERS-ALL:+VERS-TLS1.2"), s_rsa, 0x0303},
    });
}

TEST_F(ModernPeer, Tls13ServersFillTheRowUnderEachSuite)
{
    // Each suite name is paired with its code point, which the scan must report as cipherSuite.
    const std::pair<const char*, uint16_t> suites[] = {
        {"TLS_AES_128_GCM_SHA256", 0x1301}, {"TLS_AES_256_GCM_SHA384", 0x1302}, {"TLS_CHACHA20_POLY1305_SHA256", 0x1303}};
    std::vector<PeerCase> cases;
    // Three suites for each of two keys make six cases, before the three added below.
    for (const auto& [suite, code] : suites) {
        for (const PeerCertificate* certificate : {s_rsa, s_ecdsa}) {
            cases.push_back({suite, "openssl", OpensslServer(*certificate, {"-tls1_3", "-ciphersuites", suite}),
                             certificate, 0x0304, code});
        }
    }
    // secp384r1 is the server's only group, so it must ask for a share through a retry request;
    // the suite is left to the server.
    cases.push_back({"openssl TLS 1.3 with secp384r1 only: a retry", "openssl",
                     OpensslServer(*s_ecdsa, {"-tls1_3", "-groups", "secp384r1"}), s_ecdsa, 0x0304});
    cases.push_back({"gnutls TLS 1.3 only", "gnutls-serv", GnutlsServer(*s_ecdsa, "NORMAL:-VERS-ALL:+VERS-TLS1.3"),
                     s_ecdsa, 0x0304});
    // gnutls-serv with its default priority is expected to settle on TLS 1.3, 0x0304.
    cases.push_back({"gnutls default priority", "gnutls-serv", GnutlsServer(*s_rsa, ""), s_rsa, 0x0304});
    ScanEachPeer(cases);
}

// Every key a server may hold and every version and key exchange a client of
// today still talks: the probe offers them all, so each server hands over the
// very certificate it was given.
TEST(ModernPeerKinds, ServersOfEveryKeyVersionAndGroupFillTheRow)
{
    // These certificates are local to this test, so their files are rewritten on each run rather
    // than shared through the fixture.
    const PeerCertificate ed25519 = MakePeerCertificate("ed25519.modern.test", KeyKind::Ed25519);
    const PeerCertificate ed448 = MakePeerCertificate("ed448.modern.test", KeyKind::Ed448);
    const PeerCertificate p521 = MakePeerCertificate("p521.modern.test", KeyKind::EcP521);
    const PeerCertificate rsaPss = MakePeerCertificate("rsa-pss.modern.test", KeyKind::RsaPss2048);
    const PeerCertificate rsa = MakePeerCertificate("rsa-kinds.modern.test", KeyKind::Rsa2048);

    std::vector<PeerCase> cases;
    // Each of the four key kinds is served once under TLS 1.2 and once under TLS 1.3, giving eight
    // cases.
    for (const PeerCertificate* certificate : {&ed25519, &ed448, &p521, &rsaPss}) {
        cases.push_back({"openssl TLS 1.2", "openssl", OpensslServer(*certificate, {"-tls1_2"}), certificate, 0x0303});
        cases.push_back({"openssl TLS 1.3", "openssl", OpensslServer(*certificate, {"-tls1_3"}), certificate, 0x0304});
    }
    // TLS 1.0 and 1.1 use @SECLEVEL=0 so openssl will accept AES128-SHA, whose code 0x002f the
    // result must report. The DHE-only case pins 0x009e.
    const std::vector<PeerCase> others = {
        {"openssl TLS 1.0", "openssl", OpensslServer(rsa, {"-tls1", "-cipher", "AES128-SHA:@SECLEVEL=0"}), &rsa,
         0x0301, 0x002f},
        {"openssl TLS 1.1", "openssl", OpensslServer(rsa, {"-tls1_1", "-cipher", "AES128-SHA:@SECLEVEL=0"}), &rsa,
         0x0302, 0x002f},
        {"openssl TLS 1.2, DHE only", "openssl",
         OpensslServer(rsa, {"-tls1_2", "-cipher", "DHE-RSA-AES128-GCM-SHA256"}), &rsa, 0x0303, 0x009e},
        {"gnutls, Ed25519", "gnutls-serv", GnutlsServer(ed25519, ""), &ed25519, 0x0304},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    // TLS 1.3 servers that take one group the first hello has no share of: each
    // asks for it with a retry request.
    const std::pair<const char*, const PeerCertificate*> retried[] = {
        {"ffdhe2048", &rsa}, {"ffdhe8192", &p521}, {"X448", &ed25519}, {"P-521", &ed448}};
    // Each group is the server's only one; only the version is checked, and the suite is left to
    // the server.
    for (const auto& [group, certificate] : retried) {
        cases.push_back(
            {group, "openssl", OpensslServer(*certificate, {"-tls1_3", "-groups", group}), certificate, 0x0304});
    }
    ScanEachPeer(cases);
}

TEST_F(ModernPeer, NameIndicationChoosesTheServersCertificate)
{
    // With -servername localhost and -cert2, openssl serves s_named to a hello naming localhost
    // and s_rsa to any other hello.
    TlsPeer peer("openssl",
                 OpensslServer(*s_rsa, {"-servername", "localhost", "-cert2", s_named->certificateFile, "-key2",
                                        s_named->keyFile}),
                 PeerFile("sni.log"));
    ASSERT_TRUE(peer.IsReady());
    EXPECT_EQ(FinishedRow(Scan("localhost", peer.Port())), ValidRow(s_named->subject, peer.Port()));
    EXPECT_EQ(FinishedRow(Scan("127.0.0.1", peer.Port())), ValidRow(s_rsa->subject, peer.Port()));
}


// A server that listens on ::1 alone is reached through its bracketed target,
// and its row and cache file are named by the IPv6 address text.
TEST_F(ModernPeer, AServerOnIpv6LoopbackIsScannedAtItsAddress)
{
    // A machine without an IPv6 loopback skips this test rather than failing it.
    if (!HasIpv6Loopback())
        GTEST_SKIP() << "this machine has no ::1";
    std::filesystem::remove_all(CertificateCacheFolder());
    std::vector<std::string> arguments = OpensslServer(*s_ecdsa, {"-tls1_3"});
    // Prefixing the placeholder with [::1] makes s_server listen on the IPv6 loopback only, so the
    // scan can reach it at no other address.
    std::replace(arguments.begin(), arguments.end(), std::string("{port}"), std::string("[::1]:{port}"));
    TlsPeer peer("openssl", arguments, PeerFile("ipv6.log"));
    ASSERT_TRUE(peer.IsReady());
    std::string message;
    // The target comes from ReadTargetText's bracketed address-and-port form rather than from
    // ReadHostText; message explains a failed read.
    const std::optional<TargetBlock> block =
        ReadTargetText("[::1]:" + std::to_string(peer.Port()), TargetDefaults{}, message);
    ASSERT_TRUE(block.has_value()) << message;

    const ScanStop stop;
    const ScanResult result = ScanHost(block->At(0), {}, stop);

    EXPECT_EQ(result.status, ProbeOk);
    EXPECT_EQ(result.addressText, "::1");
    EXPECT_EQ(result.certificate, s_ecdsa->der);
    ResultRow expected = ValidRow(s_ecdsa->subject, peer.Port());
    // Only the address column differs from ValidRow, which assumes 127.0.0.1.
    expected[ColumnAddress] = "::1";
    EXPECT_EQ(FinishedRow(result), expected);
    EXPECT_EQ(CachedCertificate("::1"), s_ecdsa->der);
}

// A certificate of about 10100 bytes, more than the classic reply buffer holds
// but within what a probe takes, arrives whole through the TLS 1.3 flight.
TEST_F(ModernPeer, Tls13ServerHandsOverALargeCertificateWhole)
{
    std::string names;
    // The 346 alternative names, san-1000 through san-1345, each about thirty characters long,
    // push the DER past 10000 bytes.
    for (int i = 0; i < 346; ++i)
        names += (i == 0 ? "DNS:san-" : ",DNS:san-") + std::to_string(1000 + i) + ".large.modern.test";
    const PeerCertificate large =
        MakePeerCertificate("large.modern.test", KeyKind::EcP256, {{NID_subject_alt_name, names}});
    // Both bounds are asserted, so a certificate that falls short of the classic buffer or
    // outgrows ProbeCertificateCapacity stops the test instead of testing something else.
    ASSERT_GT(large.der.size(), 10000u);
    ASSERT_LE(large.der.size(), ProbeCertificateCapacity);

    TlsPeer peer("openssl", OpensslServer(large, {"-tls1_3"}), PeerFile("large.log"));
    ASSERT_TRUE(peer.IsReady());
    const ScanResult result = Scan("127.0.0.1", peer.Port());

    EXPECT_EQ(result.status, ProbeOk);
    EXPECT_EQ(result.certificate, large.der);
    ASSERT_TRUE(result.facts.has_value());
    EXPECT_EQ(result.facts->subject, "large.modern.test");
    EXPECT_EQ(FinishedRow(result), ValidRow("large.modern.test", peer.Port()));
    EXPECT_EQ(result.protocolVersion, 0x0304);
}

// Both probes ask every server at once; the classic answer wins where there is
// one, and classic only asks once.
TEST_F(ModernPeer, ClassicServersAnswerTheClassicProbeAndClassicOnlyAsksOnce)
{
    // classicOnly is copied into ScanOptions; probe names which probe's answer must have filled
    // the row.
    struct Case {
        const char* label;
        std::string priority;
        bool classicOnly;
        std::string status;
        ProbeKind probe;
    };
    // The legacy priority turns on TLS 1.0 and old RSA suites, so gnutls-serv answers the classic
    // hello. The two TLS 1.2-only cases differ only in whether the modern probe may run.
    const Case cases[] = {
        {"legacy server answers the classic hello", "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA", false,
         StatusValid, ProbeKind::Classic},
        {"TLS 1.2 server, classic only", "NORMAL:-VERS-ALL:+VERS-TLS1.2", true,
         "Error: Improper response received from this host", ProbeKind::None},
        {"TLS 1.2 server answers the modern hello", "NORMAL:-VERS-ALL:+VERS-TLS1.2", false, StatusValid,
         ProbeKind::Modern},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        TlsPeer peer("gnutls-serv", GnutlsServer(*s_rsa, testCase.priority), PeerFile("gnutls.log"));
        ASSERT_TRUE(peer.IsReady());
        // The relay sits between the scan and the server and counts connections, which is how the
        // test sees that a classic-only scan connects once.
        CountingRelay relay(peer.Port());
        ScanOptions options;
        options.classicOnly = testCase.classicOnly;
        const ScanResult result = Scan("127.0.0.1", relay.Port(), options);
        EXPECT_EQ(result.statusText, testCase.status);
        EXPECT_EQ(result.probe, testCase.probe);
        if (testCase.classicOnly) {
            EXPECT_EQ(relay.Connections(), 1);
        }
    }
}

namespace {

// Openssl runs the openssl command with arguments in folder; false when it fails.
bool Openssl(const std::filesystem::path& folder, const std::string& arguments)
{
    // The folder is quoted for the shell and all output is discarded, so a failing step shows only
    // through a nonzero exit status.
    const std::string command = "cd '" + folder.string() + "' && openssl " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing file yields an empty vector, which then fails the chain comparison.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// A server given a leaf and an intermediate, signed by a root of its own,
// hands over both in order, through TLS 1.2 and TLS 1.3 alike.
TEST(ModernPeerChain, OpensslServerHandsOverItsChainInOrder)
{
    // The chain files get their own folder beside the peer files, emptied first so no key, serial
    // or certificate from a previous run is picked up.
    const std::filesystem::path folder = std::filesystem::path(PeerFile("chain")).parent_path() / "chain-files";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // ca.ext gives the intermediate the same critical CA basic constraint the root carries.
    std::ofstream(folder / "ca.ext") << "basicConstraints=critical,CA:true\n";
    // The steps run in order: the root signs itself, the root signs the intermediate, the
    // intermediate signs the leaf, and the last two export the leaf and the intermediate as DER
    // for comparison.
    const char* const steps[] = {
        "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout root.key -out root.pem -days 30 "
        "-subj /CN=root.chain.test -addext basicConstraints=critical,CA:true",
        "req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout inter.key -out inter.csr "
        "-subj /CN=inter.chain.test",
        "x509 -req -in inter.csr -CA root.pem -CAkey root.key -CAcreateserial -out inter.pem -days 30 "
        "-extfile ca.ext",
        "req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout leaf.key -out leaf.csr "
        "-subj /CN=leaf.chain.test",
        "x509 -req -in leaf.csr -CA inter.pem -CAkey inter.key -CAcreateserial -out leaf.pem -days 30",
        "x509 -in leaf.pem -outform DER -out leaf.der",
        "x509 -in inter.pem -outform DER -out inter.der",
    };
    for (const char* step : steps)
        ASSERT_TRUE(Openssl(folder, step)) << step;
    // The expected chain is the leaf, then the intermediate; the root is not given to the server.
    const std::vector<std::vector<uint8_t>> chain = {FileBytes(folder / "leaf.der"), FileBytes(folder / "inter.der")};

    for (const char* version : {"-tls1_2", "-tls1_3"}) {
        SCOPED_TRACE(version);
        std::filesystem::remove_all(CertificateCacheFolder());
        // -cert_chain makes the server send the intermediate after the leaf, and the version flag
        // limits the handshake to TLS 1.2 or TLS 1.3.
        TlsPeer peer("openssl",
                     {"s_server", "-accept", "{port}", "-www", "-quiet", "-cert", (folder / "leaf.pem").string(), "-key",
                      (folder / "leaf.key").string(), "-cert_chain", (folder / "inter.pem").string(), version},
                     PeerFile("chain.log"));
        ASSERT_TRUE(peer.IsReady());
        const ScanResult result = Scan("127.0.0.1", peer.Port());
        EXPECT_EQ(result.status, ProbeOk);
        EXPECT_EQ(result.chain, chain);
        EXPECT_EQ(result.certificate, chain[0]);
        EXPECT_EQ(CachedCertificate("127.0.0.1"), chain[0]);
    }
}
