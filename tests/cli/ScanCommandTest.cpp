#include "cli/ScanCommand.h"
#include "support/FakeServer.h"
#include "support/TestCertificate.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;

Bytes Certificate(const std::string& commonName, std::time_t notBefore, std::time_t notAfter)
{
    CertificateRequest request;
    request.subject = {{"CN", commonName}};
    request.notBefore = notBefore;
    request.notAfter = notAfter;
    request.key = KeyKind::EcP256;
    return TestCertificate::Make(request).Der();
}

// CertificateServer answers every hello with a ServerHello and the certificate.
std::unique_ptr<FakeServer> CertificateServer(const Bytes& certificate)
{
    const Bytes reply = TlsRecord(
        22, Concat({ServerHelloMessage(70), CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()))}));
    return std::make_unique<FakeServer>(
        std::vector<ServerStep>{ServerStep::Read(70), ServerStep::SendBytes(reply), ServerStep::PauseFor(200ms)});
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunScan(const std::vector<std::string>& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunScanCommand(arguments, out, err);
    return {status, out.str(), err.str()};
}

const char* const Valid = "This SSL certificate is VALID";
const char* const NoService = "No SSL service running on this host";
const char* const InvalidAddress = "Invalid IP address is specified.Please enter the valid hostname or IP address.\n";
const char* const EmptyHost = "Specify valid Host Name or IP address for the host\n";

} // namespace

TEST(ScanCommand, PrintsOneTabSeparatedLinePerHostAndExitsByTheWorstOutcome)
{
    const auto valid = CertificateServer(Certificate("valid.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    const auto expired = CertificateServer(Certificate("old.test", UtcTime(2001, 1, 1), UtcTime(2002, 2, 2)));
    const auto hostile = CertificateServer(Certificate("tab\there\nnext\x7f", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    const std::string closed = std::to_string(FreeLoopbackPort());
    const std::string validPort = std::to_string(valid->Port());
    const std::string expiredPort = std::to_string(expired->Port());
    const std::string validLine = "127.0.0.1\t" + validPort + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n";

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"one valid host", {"--port", validPort, "127.0.0.1"}, 0, validLine, ""},
        {"same host twice, blanks around it", {"--port=" + validPort, " 127.0.0.1 ", "127.1"}, 0,
         validLine + validLine, ""},
        {"expired", {"--port", expiredPort, "127.0.0.1"}, 1,
         "127.0.0.1\t" + expiredPort + "\told.test\t01/01/2001\t02/02/2002\tThis SSL certificate is EXPIRED\n", ""},
        {"nothing listening", {"--port", closed, "localhost"}, 1,
         "127.0.0.1\t" + closed + "\t\t\t\t" + NoService + "\n", ""},
        {"control characters in the subject", {"--port", std::to_string(hostile->Port()), "127.0.0.1"}, 0,
         "127.0.0.1\t" + std::to_string(hostile->Port()) + "\ttab here next \t01/02/2020\t03/04/2099\t" + Valid + "\n",
         ""},
        {"refused hosts are skipped, 2 wins over 1",
         {"--port", validPort, "1.2.3.4.5", "127.0.0.1", "  ", "255.255.255.255"}, 2, validLine,
         std::string(InvalidAddress) + EmptyHost + InvalidAddress},
        {"a host after --", {"--port", closed, "--", "127.0.0.1"}, 1,
         "127.0.0.1\t" + closed + "\t\t\t\t" + NoService + "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunScan(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }
}

// The port text goes through the window's port rule; --ldaps changes only the default.
TEST(ScanCommand, PortTextFollowsThePortRule)
{
    struct Case {
        std::vector<std::string> options;
        const char* port;
    };
    const Case cases[] = {
        {{}, "443"},
        {{"--ldaps"}, "636"},
        {{"--ldaps", "--port", "abc"}, "443"},
        {{"--port", ""}, "443"},
        {{"--port", "0"}, "443"},
        {{"--port", "636x"}, "636"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.push_back("127.0.0.1");
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = RunScan(arguments);
        const std::string address = "127.0.0.1\t";
        EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\t', address.size()) + 1), address + c.port + "\t");
    }
}

TEST(ScanCommand, RefusedOptionsScanNothing)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {}, {"--ldaps"}, {"--bogus", "127.0.0.1"}, {"-x", "127.0.0.1"}, {"127.0.0.1", "--port"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = RunScan(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
    }
}

TEST(ScanCommand, HelpExplainsUsageAndExitStatus)
{
    const Outcome outcome = RunScan({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    for (const char* part : {"vantorel-scan [--port TEXT] [--ldaps] HOST_TEXT...", "--port TEXT", "--ldaps",
                             "Exit status:", "0  every host", "1  some row", "2  some host text"})
        EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
}
