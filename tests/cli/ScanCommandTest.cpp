#include "ScanCommand.h"
#include "report/MemoryResultTable.h"
#include "report/ReportWriter.h"
#include "support/FakeServer.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// CertificateServer answers every hello with a ServerHello and the certificate.
std::unique_ptr<FakeServer> CertificateServer(const Bytes& certificate)
{
    const Bytes reply = TlsRecord(
        22, Concat({ServerHelloMessage(70), CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()))}));
    return std::make_unique<FakeServer>(
        std::vector<ServerStep>{ServerStep::Read(70), ServerStep::SendBytes(reply), ServerStep::PauseFor(200ms)});
}

// ValidServer presents a certificate for valid.test, valid from 2020 to 2099.
std::unique_ptr<FakeServer> ValidServer()
{
    return CertificateServer(EcLeafDer("valid.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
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
    const auto valid = CertificateServer(EcLeafDer("valid.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    const auto expired = CertificateServer(EcLeafDer("old.test", UtcTime(2001, 1, 1), UtcTime(2002, 2, 2)));
    const auto hostile = CertificateServer(EcLeafDer("tab\there\nnext\x7f", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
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
         "\"1.2.3.4.5\": " + std::string(InvalidAddress) + "\"  \": " + EmptyHost + "\"255.255.255.255\": " +
             InvalidAddress},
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
    for (const char* part : {"vantorel-scan [--port TEXT] [--ldaps] [--classic-only] [--report FILE] HOST_TEXT...", "--port TEXT",
                             "--ldaps", "--classic-only", "--report FILE", "Exit status:", "0  every host",
                             "1  some row", "2  some host text", "3  the report"})
        EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
}

TEST(ScanCommand, ReportFileGetsTheFormatItsExtensionNames)
{
    const auto server = ValidServer();
    const std::string port = std::to_string(server->Port());
    const std::string validLine = "127.0.0.1\t" + port + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n";
    MemoryResultTable expectedRows;
    expectedRows.AppendRow("127.0.0.1");
    const char* cells[] = {port.c_str(), "valid.test", "01/02/2020", "03/04/2099", Valid};
    for (int column = ColumnPort; column < ResultColumnCount; ++column)
        expectedRows.SetCell(0, column, cells[column - ColumnPort]);
    const std::string folder = FreshTestFolder("scan-report");

    for (ReportType type : {ReportType::Html, ReportType::Text, ReportType::Xml}) {
        const std::string path = folder + "scan" + ReportTypeExtension(type);
        const std::string expectedPath = folder + "expected" + ReportTypeExtension(type);
        SCOPED_TRACE(path);
        ASSERT_TRUE(ReportWriter(expectedRows).Write(type, expectedPath).written);

        const Outcome outcome = RunScan({"--port", port, "--report", path, "127.0.0.1"});

        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, validLine + path + "\n");
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(expectedPath));
    }
}

TEST(ScanCommand, ReportFileOfAnotherKindIsRefusedBeforeAnyScan)
{
    const auto server = ValidServer();
    const std::string port = std::to_string(server->Port());
    const std::string folder = FreshTestFolder("scan-report-refused");
    for (const std::vector<std::string>& report : std::vector<std::vector<std::string>>{
             {"--report", folder + "scan.pdf"},
             {"--report", folder + "scan"},
             {"--report", folder + "scan.HTML"},
             {"--report=" + folder + "scan.html.bak"},
             {"--report="}}) {
        std::vector<std::string> arguments = {"--port", port};
        arguments.insert(arguments.end(), report.begin(), report.end());
        arguments.push_back("127.0.0.1");
        SCOPED_TRACE(testing::PrintToString(arguments));

        const Outcome outcome = RunScan(arguments);

        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("must end in .html, .txt or .xml"), std::string::npos);
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
    }
    EXPECT_EQ(server->AcceptedConnections(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    const Outcome missing = RunScan({"127.0.0.1", "--report"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--report needs a value"), std::string::npos);
}

TEST(ScanCommand, UnwritableReportExitsWith3AfterTheRows)
{
    const auto server = ValidServer();
    const std::string port = std::to_string(server->Port());

    const Outcome outcome = RunScan({"--port", port, "--report", "/nonexistent-vantorel-folder/scan.txt", "127.0.0.1"});

    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, "127.0.0.1\t" + port + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n");
    EXPECT_EQ(outcome.err, std::string(ReportWriter::FailureText(ReportType::Text)) + "\n");
}
