/*
 * Runs the scan command in-process through RunScan, against fake TLS servers, openssl s_server
 * peers and a scripted STARTTLS fake, all on loopback. Each test checks the exit status, standard
 * output and standard error that come back. Table-driven cases cover row formats, the port rule,
 * refused options and targets, report files, batch order and concurrency, stopping, certificate
 * checks and STARTTLS selection. CheckedPeers builds one local PKI and two s_server peers per
 * suite and shares them through static pointers. One test forks and runs the built vantorel-scan
 * binary so it can send it a real SIGINT.
 */
#include "ScanCommand.h"
#include "report/MemoryResultTable.h"
#include "report/ReportWriter.h"
#include "report/ResultRecord.h"
#include "support/FakeServer.h"
#include "support/StartTlsFake.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TestPki.h"
#include "support/TlsBytes.h"
#include "support/TlsPeer.h"

#include "scan/ScanStop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// CertificateServer answers every hello with a ServerHello and the certificate.
std::unique_ptr<FakeServer> CertificateServer(const Bytes& certificate)
{
    // The reply is one TLS record that carries a ServerHello followed by a Certificate message,
    // whose length argument is the DER size.
    const Bytes reply = TlsRecord(
        22, Concat({ServerHelloMessage(70), CertificateMessage(certificate, static_cast<uint32_t>(certificate.size()))}));
    // The steps run in order: read from the client, send the record, then pause 200 ms.
    return std::make_unique<FakeServer>(
        std::vector<ServerStep>{ServerStep::Read(70), ServerStep::SendBytes(reply), ServerStep::PauseFor(200ms)});
}

// ValidServer presents a certificate for valid.test, valid from 2020 to 2099.
std::unique_ptr<FakeServer> ValidServer()
{
    return CertificateServer(EcLeafDer("valid.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
}

// Outcome holds what one in-process run gave back: the exit status and everything written to
// standard output and standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// standardInput becomes the command's standard input, which is what "--input -" reads. The
// ScanStop is fresh and never requested, so the run ends only on its own.
Outcome RunScan(const std::vector<std::string>& arguments, const std::string& standardInput = "")
{
    std::istringstream in(standardInput);
    std::ostringstream out;
    std::ostringstream err;
    const ScanStop stop;
    const int status = RunScanCommand(arguments, {in, out, err}, stop);
    return {status, out.str(), err.str()};
}

// These texts are copied verbatim from the command's output. InvalidAddress and EmptyHost include
// their trailing newline because the tests compare them inside whole stderr lines.
const char* const Valid = "This SSL certificate is VALID";
const char* const NoService = "No SSL service running on this host";
const char* const InvalidAddress = "Invalid IP address is specified.Please enter the valid hostname or IP address.\n";
const char* const EmptyHost = "Specify valid Host Name or IP address for the host\n";

} // namespace

TEST(ScanCommand, PrintsOneTabSeparatedLinePerHostAndExitsByTheWorstOutcome)
{
    const auto valid = CertificateServer(EcLeafDer("valid.test", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    const auto expired = CertificateServer(EcLeafDer("old.test", UtcTime(2001, 1, 1), UtcTime(2002, 2, 2)));
    // This subject holds a tab, a newline and a DEL. The expected row shows each one replaced by a
    // space, so "tab\there\nnext\x7f" prints as "tab here next " and the row keeps its six fields.
    const auto hostile = CertificateServer(EcLeafDer("tab\there\nnext\x7f", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    // Nothing listens on this port, and the expected NoService rows rely on that.
    const std::string closed = std::to_string(FreeLoopbackPort());
    const std::string validPort = std::to_string(valid->Port());
    const std::string expiredPort = std::to_string(expired->Port());
    // A row is address, port, subject, not-before, not-after and status, separated by tabs, with
    // dates written as month/day/year.
    const std::string validLine = "127.0.0.1\t" + validPort + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n";

    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    // The exit status follows the worst row or target: 0 when all rows are valid, 1 for an expired
    // or unreachable host, 2 when any target is refused, and 2 outranks 1. "127.1" and "localhost"
    // both print as 127.0.0.1. Blanks around a target are trimmed, and a target made only of
    // blanks gets the empty-host message.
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
        {"refused targets are skipped, 2 wins over 1",
         {"--port", validPort, "1.2.3.4.5", "127.0.0.1", "  ", "255.255.255.255"}, 2, validLine,
         "vantorel-scan: 1.2.3.4.5: " + std::string(InvalidAddress) + "vantorel-scan:   : " + EmptyHost +
             "vantorel-scan: 255.255.255.255: " + InvalidAddress},
        {"a host after --", {"--port", closed, "--", "127.0.0.1"}, 1,
         "127.0.0.1\t" + closed + "\t\t\t\t" + NoService + "\n", ""},
    };
    // Each case runs a separate command, so statuses and output never carry over from one case to
    // the next.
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
    // A numeric prefix is kept, so "636x" gives 636. Empty, zero or non-numeric text falls back to
    // 443, even with --ldaps, which moves the default to 636 only when --port is absent.
    // Out-of-range values such as 70000 are refused by the next test rather than defaulted.
    const Case cases[] = {
        {{}, "443"},
        {{"--ldaps"}, "636"},
        {{"--ldaps", "--port", "abc"}, "443"},
        {{"--port", ""}, "443"},
        {{"--port", "0"}, "443"},
        {{"--port", "636x"}, "636"},
        {{"--port", "65535"}, "65535"},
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
    // Each list carries a usage error: no target, an unknown option, --port without a value, a
    // port or job count out of range, a zero timeout, an unknown format or an unknown STARTTLS
    // protocol. Every one must exit 2, print no rows and point to --help on standard error.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {},
             {"--ldaps"},
             {"--bogus", "127.0.0.1"},
             {"-x", "127.0.0.1"},
             {"127.0.0.1", "--port"},
             {"--port", "70000", "127.0.0.1"},
             {"--port", "-5", "127.0.0.1"},
             {"--jobs", "0", "127.0.0.1"},
             {"--jobs", "4097", "127.0.0.1"},
             {"--jobs", "many", "127.0.0.1"},
             {"--timeout", "0", "127.0.0.1"},
             {"--format", "xml", "127.0.0.1"},
             {"--starttls", "gopher", "127.0.0.1"},
             {"--starttls"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome outcome = RunScan(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
    }
}

TEST(ScanCommand, HelpExplainsUsageAndExitStatus)
{
    // --help writes to standard output and exits 0. The loop checks only that each option, target
    // form and exit-status line appears somewhere in the text, not the order they appear in.
    const Outcome outcome = RunScan({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    for (const char* part : {"vantorel-scan [OPTION]... TARGET...", "HOST:PORT", "[IPV6]:PORT", "A.B.C.D/N",
                             "--input FILE", "--port TEXT", "--ldaps", "--sni NAME", "--jobs N", "--timeout MS",
                             "--classic-only", "--format FORMAT", "--unordered", "--quiet", "--report FILE",
                             "--ca-file FILE", "--ca-path DIR", "--check", "--warn-days N", "--starttls PROTO",
                             "SCHEME://TARGET",
                             "Exit status:", "0    every target", "1    some row", "2    some target",
                             "3    the report", "130  stopped"})
        EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
}

TEST(ScanCommand, ReportFileGetsTheFormatItsExtensionNames)
{
    const auto server = ValidServer();
    const std::string port = std::to_string(server->Port());
    const std::string validLine = "127.0.0.1\t" + port + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n";
    // The expected table is built by hand as one row keyed by address. Its cells, from ColumnPort
    // up to ResultColumnCount, are filled from cells in order, so cells[0] lands in ColumnPort.
    MemoryResultTable expectedRows;
    expectedRows.AppendRow("127.0.0.1");
    const char* cells[] = {port.c_str(), "valid.test", "01/02/2020", "03/04/2099", Valid};
    for (int column = ColumnPort; column < ResultColumnCount; ++column)
        expectedRows.SetCell(0, column, cells[column - ColumnPort]);
    const std::string folder = FreshTestFolder("scan-report");

    // For each report type, ReportWriter writes a reference file from the hand-built row and the
    // command writes its own file, and the two must match byte for byte. The command also prints
    // the report path after the rows.
    for (ReportType type : {ReportType::Html, ReportType::Text, ReportType::Xml}) {
        const std::string path = folder + "scan" + ReportTypeExtension(type);
        const std::string expectedPath = folder + "expected" + ReportTypeExtension(type);
        SCOPED_TRACE(path);
        // ASSERT ends the whole test if the reference file cannot be written, because the
        // comparison below would then mean nothing.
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
    // The extension check is exact and case-sensitive, so .HTML, a trailing .bak or .tmp, no
    // extension at all and an empty name are all refused.
    for (const std::vector<std::string>& report : std::vector<std::vector<std::string>>{
             {"--report", folder + "scan.pdf"},
             {"--report", folder + "scan"},
             {"--report", folder + "scan.HTML"},
             {"--report=" + folder + "scan.html.bak"},
             {"--report", folder + "scan.prom.tmp"},
             {"--report="}}) {
        std::vector<std::string> arguments = {"--port", port};
        arguments.insert(arguments.end(), report.begin(), report.end());
        arguments.push_back("127.0.0.1");
        SCOPED_TRACE(testing::PrintToString(arguments));

        const Outcome outcome = RunScan(arguments);

        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find("must end in .html, .txt, .xml or .prom"), std::string::npos);
        EXPECT_NE(outcome.err.find("--help"), std::string::npos);
    }
    // The refusal comes before any connection or file: the server saw no connection and the folder
    // stays empty.
    EXPECT_EQ(server->AcceptedConnections(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // --report as the last argument has no value, which is a usage error whose message names the
    // option.
    const Outcome missing = RunScan({"127.0.0.1", "--report"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("--report"), std::string::npos);
}

TEST(ScanCommand, UnwritableReportExitsWith3AfterTheRows)
{
    const auto server = ValidServer();
    const std::string port = std::to_string(server->Port());

    // The folder does not exist, so writing fails only after the scan. The rows still reach
    // standard output, and the status becomes 3.
    const Outcome outcome = RunScan({"--port", port, "--report", "/nonexistent-vantorel-folder/scan.txt", "127.0.0.1"});

    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, "127.0.0.1\t" + port + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid + "\n");
    EXPECT_EQ(outcome.err, std::string(ReportWriter::FailureText(ReportType::Text)) + "\n");
}

namespace {

// SilentServer accepts every connection and never answers.
std::unique_ptr<FakeServer> SilentServer()
{
    return std::make_unique<FakeServer>(std::vector<ServerStep>{ServerStep::Hold()});
}

// Lines splits the text on newlines. A trailing newline adds no empty last element, so one printed
// row gives one line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// StatusOf returns the text after the last tab, which is the status field. If there is no tab,
// rfind gives npos, npos + 1 wraps to 0, and the whole line comes back.
std::string StatusOf(const std::string& tsvLine)
{
    return tsvLine.substr(tsvLine.rfind('\t') + 1);
}

} // namespace

// Many targets at once: rows keep the order of the targets, and silent hosts
// wait out their time-outs side by side rather than one after another.
TEST(ScanCommand, BatchPrintsRowsInTargetOrderAndWaitsForSilentHostsTogether)
{
    const auto valid = ValidServer();
    const auto expired = CertificateServer(EcLeafDer("old.test", UtcTime(2001, 1, 1), UtcTime(2002, 2, 2)));
    std::vector<std::unique_ptr<FakeServer>> silent;
    for (int i = 0; i < 4; ++i)
        silent.push_back(SilentServer());
    const auto target = [](const auto& server) { return "127.0.0.1:" + std::to_string(server->Port()); };
    const std::string closed = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    // The eight targets are four silent servers, the valid server twice, one closed port and one
    // expired certificate.
    const std::vector<std::string> targets = {target(silent[0]), target(valid),     closed,
                                              target(silent[1]), target(expired),   target(silent[2]),
                                              target(silent[3]), target(valid)};
    // --jobs 16 exceeds the eight targets, so all of them can run at once. At 1500 ms each, the
    // silent hosts together must finish in under 4 × 1500 = 6000 ms.
    std::vector<std::string> arguments = {"--timeout", "1500", "--jobs", "16"};
    arguments.insert(arguments.end(), targets.begin(), targets.end());

    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = RunScan(arguments);
    const auto elapsed = std::chrono::steady_clock::now() - started;

    // The status is 1 because expired, closed and timed-out rows are not valid, and no target was
    // refused.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> rows = Lines(outcome.out);
    ASSERT_EQ(rows.size(), targets.size());
    const std::string late = "Remote host did not respond in time";
    const std::string expectedStatus[] = {late, Valid, NoService, late, "This SSL certificate is EXPIRED",
                                          late, late,  Valid};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        const std::string port = targets[i].substr(targets[i].find(':') + 1);
        // rfind(prefix, 0) returns 0 only when the row starts with the address and this target's
        // port, which ties each row to its target's position.
        EXPECT_EQ(rows[i].rfind("127.0.0.1\t" + port + "\t", 0), 0u) << rows[i];
        EXPECT_EQ(StatusOf(rows[i]), expectedStatus[i]);
    }
    // One after another, the four silent hosts would take four time-outs.
    EXPECT_LT(elapsed, std::chrono::milliseconds(4 * 1500));
}

// Targets come from arguments and files in the order given; "-" is standard input.
TEST(ScanCommand, TargetsComeFromArgumentsAndFilesInOrder)
{
    const auto valid = ValidServer();
    const std::string port = std::to_string(valid->Port());
    const std::string folder = FreshTestFolder("scan-input");
    WriteFileBytes(folder + "targets.txt", "# appliances\n\n  127.0.0.2  \n127.0.0.3-4\n300.1.1.1\n");
    // The server listens on 127.0.0.1 only; the other addresses show their order.
    const std::string row = "\t" + port + "\tvalid.test\t01/02/2020\t03/04/2099\t" + Valid;
    const std::string none = "\t" + port + "\t\t\t\t" + NoService;

    // The sources come in this order: an argument, the file, standard input ("-" reads the string
    // given below), another argument, then a missing file. The rows follow that order.
    const Outcome outcome = RunScan({"--port", port, "127.0.0.1", "-i", folder + "targets.txt", "--input", "-",
                                     "127.0.0.6", "-i", folder + "missing.txt"},
                                    "127.0.0.5\n");

    // The status is 2 because of the refused address and the unreadable file, even though rows
    // were printed.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "127.0.0.1" + row + "\n127.0.0.2" + none + "\n127.0.0.3" + none + "\n127.0.0.4" + none +
                               "\n127.0.0.5" + none + "\n127.0.0.6" + none + "\n");
    const std::vector<std::string> messages = Lines(outcome.err);
    ASSERT_EQ(messages.size(), 2u) << outcome.err;
    EXPECT_EQ(messages[0].rfind("vantorel-scan: 300.1.1.1: ", 0), 0u) << messages[0];
    // The missing file is reported with the system's error text after its path.
    EXPECT_EQ(messages[1], "vantorel-scan: " + folder + "missing.txt: No such file or directory");
}

// JSON lines and CSV rows carry the same facts, and a hostile certificate name
// stays one field.
TEST(ScanCommand, MachineReadableFormatsParseBack)
{
    // This subject holds a quote, a comma, a newline and a control byte, each of which breaks
    // naive JSON or CSV output.
    const auto hostile = CertificateServer(EcLeafDer("a \"b\", c\nd\x01", UtcTime(2020, 1, 2), UtcTime(2099, 3, 4)));
    const std::string target = "127.0.0.1:" + std::to_string(hostile->Port());
    const std::string closed = "127.0.0.1:" + std::to_string(FreeLoopbackPort());

    // Two targets give two JSON lines in target order. The closed target's line has nulls where
    // the certificate facts would be.
    const Outcome json = RunScan({"--format", "jsonl", target, closed});
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 2u) << json.out;
    const nlohmann::json found = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(found["target"], target);
    EXPECT_EQ(found["address"], "127.0.0.1");
    EXPECT_EQ(found["port"], hostile->Port());
    EXPECT_EQ(found["subject"], "a \"b\", c\nd\x01");
    // JSON dates are ISO 8601 in UTC, unlike the month/day/year dates in text rows.
    EXPECT_EQ(found["not_after"], "2099-03-04T00:00:00Z");
    EXPECT_EQ(found["status"], Valid);
    // 64 characters is the length of a SHA-256 digest written in hex.
    EXPECT_EQ(found["sha256"].get<std::string>().size(), 64u);
    const nlohmann::json failed = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(failed["status"], NoService);
    EXPECT_TRUE(failed["subject"].is_null());
    EXPECT_TRUE(failed["sha256"].is_null());

    const Outcome csv = RunScan({"--format", "csv", target});
    // CSV opens with a header row. The hostile subject stays one quoted field, with each quote
    // doubled and the newline kept inside the quotes.
    EXPECT_EQ(csv.out.rfind("target,address,port,", 0), 0u) << csv.out;
    EXPECT_NE(csv.out.find("\"a \"\"b\"\", c\nd\x01\""), std::string::npos) << csv.out;
}

// A stop ends a batch of silent hosts at once: the scans in flight end as
// stopped, the rest are never started, and the command says it was interrupted.
TEST(ScanCommand, StopEndsTheBatchAtOnce)
{
    const auto silent = SilentServer();
    const std::string target = "127.0.0.1:" + std::to_string(silent->Port());
    // A 60 s timeout across 50 targets means only the stop can end the run in reasonable time.
    // --jobs 2 bounds how many scans are in flight when it comes.
    std::vector<std::string> arguments = {"--timeout", "60000", "--jobs", "2"};
    for (int i = 0; i < 50; ++i)
        arguments.push_back(target);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    ScanStop stop;

    // The stopper waits until two connections are accepted, so the stop lands while scans are in
    // flight. It then requests the stop from its own thread.
    std::thread stopper([&] {
        while (silent->AcceptedConnections() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop.Request();
    });
    const int status = RunScanCommand(arguments, {in, out, err}, stop);
    stopper.join();

    // 130 is the stopped status. Only scans already in flight produce rows, at most two here, and
    // each reads "Scan stopped". Targets that were never started print nothing.
    EXPECT_EQ(status, 130);
    const std::vector<std::string> rows = Lines(out.str());
    EXPECT_GE(rows.size(), 1u);
    EXPECT_LE(rows.size(), 2u);
    for (const std::string& row : rows)
        EXPECT_EQ(StatusOf(row), "Scan stopped");
}

// Ctrl+C reaches the real command the same way.
TEST(ScanCommand, InterruptEndsTheCommandWithStatus130)
{
    const auto silent = SilentServer();
    const std::string target = "127.0.0.1:" + std::to_string(silent->Port());
    // VANTOREL_BINARY_DIR is a string macro naming the folder of the built binary.
    const std::string program = std::string(VANTOREL_BINARY_DIR) + "/vantorel-scan";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child, standard output goes to /dev/null so the rows do not mix into the test's
    // output. If execl fails, _exit(127) ends the child at once.
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), "--timeout", "60000", target.c_str(), target.c_str(), nullptr);
        _exit(127);
    }
    // Waiting for the first connection makes sure SIGINT arrives mid-scan, after the command has
    // started.
    while (silent->AcceptedConnections() < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED requires a normal exit: the command has to handle SIGINT and return 130 rather
    // than die from the signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
}

namespace {

// CheckedPeers serves leaves of a local PKI with openssl s_server on loopback:
// "near" (near.test and 127.0.0.1, issued by the root itself, so the leaf alone
// makes a chain) and "self" (self-signed).
class CheckedPeers : public testing::Test {
protected:
    // Suite setup builds the PKI and both peers once for all tests in the fixture. s_pki must
    // exist before Serve reads its Pem and Key paths.
    static void SetUpTestSuite()
    {
        const std::string folder = FreshTestFolder("scan-check");
        s_pki = new TestPki(folder);
        s_near = Serve("near", folder);
        s_self = Serve("self", folder);
    }
    static void TearDownTestSuite()
    {
        // The peers are deleted before the PKI whose files they serve.
        delete s_near;
        delete s_self;
        delete s_pki;
    }
    void SetUp() override
    {
        // These checks turn a failed openssl setup into a clear message, instead of a test that
        // scans a peer that is not there.
        ASSERT_TRUE(s_pki->IsReady()) << "openssl could not make the test PKI";
        ASSERT_TRUE(s_near->IsReady() && s_self->IsReady()) << "openssl s_server did not start";
    }

    static TlsPeer* Serve(const std::string& name, const std::string& folder)
    {
        // openssl s_server runs with the named leaf's certificate and key, and writes its output
        // to a log named after the peer.
        return new TlsPeer("openssl",
                           {"s_server", "-accept", "127.0.0.1:{port}", "-www", "-quiet", "-cert", s_pki->Pem(name),
                            "-key", s_pki->Key(name)},
                           folder + name + ".log");
    }
    static std::string Target(const TlsPeer* peer) { return "127.0.0.1:" + std::to_string(peer->Port()); }

    static TestPki* s_pki;
    static TlsPeer* s_near;
    static TlsPeer* s_self;
};

TestPki* CheckedPeers::s_pki = nullptr;
TlsPeer* CheckedPeers::s_near = nullptr;
TlsPeer* CheckedPeers::s_self = nullptr;

} // namespace

// --check fails rows that are untrusted, misnamed, near their end or without a
// certificate, and tells each on standard error; without it the status is as before.
TEST_F(CheckedPeers, CheckExitsByTrustNameAndDaysLeft)
{
    const std::string near = Target(s_near);
    const std::string self = Target(s_self);
    const std::string closed = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const std::string root = s_pki->Pem("root");
    // DaysLeft is computed at run time from the near leaf's 2098-01-01 expiry shown in its
    // message, so the expected text matches whatever day the test runs on.
    const std::string daysLeft = std::to_string(DaysLeft(UtcTime(2098, 1, 1), std::time(nullptr)));
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // With --check, a failing row exits 1 and prints one stderr line for its target, with several
    // problems joined by "; ". Without --ca-file, the system store rejects the local root. Setup
    // errors (an unreadable CA file or folder, or a negative --warn-days) exit 2 before any scan
    // and print no rows.
    const Case cases[] = {
        {"trusted, address in the names", {"--check", "--ca-file", root, near}, 0, ""},
        {"trusted, --sni in the names", {"--check", "--ca-file", root, "--sni", "near.test", near}, 0, ""},
        {"name the leaf lacks", {"--check", "--ca-file", root, "--sni", "far.test", near}, 1,
         "vantorel-scan: " + near + ": name mismatch: certificate does not name far.test\n"},
        {"the system store does not know the local root", {"--check", near}, 1,
         "vantorel-scan: " + near + ": not trusted: unable to get local issuer certificate\n"},
        {"too few days left", {"--check", "--ca-file", root, "--warn-days", "40000", near}, 1,
         "vantorel-scan: " + near + ": expires in " + daysLeft + " days (2098-01-01)\n"},
        {"self-signed", {"--check", "--ca-file", root, self}, 1,
         "vantorel-scan: " + self + ": not trusted: self-signed certificate; name mismatch: certificate does not "
                                    "name 127.0.0.1\n"},
        {"no certificate", {"--check", "--ca-file", root, closed}, 1,
         "vantorel-scan: " + closed + ": no certificate: " + NoService + "\n"},
        {"without --check trust does not count", {near, self}, 0, ""},
        {"unreadable CA file", {"--check", "--ca-file", root + ".missing", near}, 2,
         "vantorel-scan: cannot read the CA file " + root + ".missing: No such file or directory\n"
         "Try 'vantorel-scan --help'.\n"},
        {"unreadable CA folder", {"--check", "--ca-path", root + ".d", near}, 2,
         "vantorel-scan: cannot read the CA folder " + root + ".d: No such file or directory\n"
         "Try 'vantorel-scan --help'.\n"},
        {"--warn-days below 0", {"--check", "--warn-days", "-1", near}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = RunScan(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        // Status-2 cases with an empty expected message check only the status, since their message
        // text is not pinned here.
        if (c.status != 2 || !c.err.empty()) {
            EXPECT_EQ(outcome.err, c.err);
        }
        // Rows are printed exactly when the run got past its argument checks.
        EXPECT_EQ(outcome.out.empty(), c.status == 2) << outcome.out;
    }
}

// The JSON line of a real peer carries the leaf's facts and the trust check.
TEST_F(CheckedPeers, JsonLinesCarryTheLeafAndItsTrust)
{
    // The CA file is the local root, so the near leaf chains to it and is trusted.
    const Outcome outcome = RunScan({"--format", "jsonl", "--ca-file", s_pki->Pem("root"), Target(s_near)});
    EXPECT_EQ(outcome.status, 0);
    const nlohmann::json line = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(line["subject"], "near.test");
    EXPECT_EQ(line["issuer"], "Test Root");
    EXPECT_EQ(line["serial"], "1007");
    // sans lists each subject alternative name with its type prefix.
    EXPECT_EQ(line["sans"], (std::vector<std::string>{"DNS:near.test", "IP Address:127.0.0.1"}));
    EXPECT_EQ(line["key"], "EC P-256");
    EXPECT_EQ(line["signature_algorithm"], "ecdsa-with-SHA256");
    EXPECT_EQ(line["sha1"].get<std::string>().size(), 40u);
    EXPECT_EQ(line["trusted"], true);
    EXPECT_TRUE(line["trust_error"].is_null());
    EXPECT_EQ(line["name_match"], true);
    // Until the probes keep the chain the server sent, "chain" is null; once
    // they do, it lists the leaf alone here.
    EXPECT_TRUE(line["chain"].is_null() || line["chain"].size() == 1u) << line["chain"];
}

// An SMTP server is reached through its scheme, --starttls or auto, in the
// command and in files alike, and each row names the protocol it spoke.
TEST(ScanCommand, StartTlsComesFromTheSchemeTheOptionOrTheGreeting)
{
    const std::string folder = FreshTestFolder("starttls-command");
    // The test makes the mail certificate itself: CN mail.starttls.test, valid from 2024 to 2097,
    // with a P-256 key.
    CertificateRequest request;
    request.subject = {{"CN", "mail.starttls.test"}};
    request.notBefore = UtcTime(2024, 1, 1);
    request.notAfter = UtcTime(2097, 1, 1);
    request.key = KeyKind::EcP256;
    TestCertificate::Make(request).WritePemFiles(folder + "mail.pem", folder + "mail.key");
    TlsPeer peer("openssl", {"s_server", "-accept", "{port}", "-www", "-quiet", "-cert", folder + "mail.pem", "-key",
                             folder + "mail.key"},
                 folder + "s_server.log");
    ASSERT_TRUE(peer.IsReady());
    // The fake speaks plain SMTP. It greets, waits for a line, advertises STARTTLS, waits for the
    // STARTTLS command and agrees. It then relays raw bytes to the TLS peer, so the handshake
    // happens after the upgrade.
    StartTlsFake smtp({PlainStep::Say("220 mail ESMTP\r\n"), PlainStep::Await("\r\n"),
                       PlainStep::Say("250-mail\r\n250 STARTTLS\r\n"), PlainStep::Await("STARTTLS\r\n"),
                       PlainStep::Say("220 go ahead\r\n"), PlainStep::Relay()},
                      peer.Port());
    const std::string address = "127.0.0.1:" + std::to_string(smtp.Port());
    WriteFileBytes(folder + "targets", "smtp://" + address + "\n");

    struct Case {
        std::vector<std::string> arguments;
        const char* starttls; // nullptr: none ran
        const char* status;
    };
    // The bare address also reaches SMTP, picked from the greeting, as its starttls field shows.
    // Forcing imap gets the wrong dialogue. "none" sends a TLS hello to a plaintext greeting and
    // fails, and its 1000 ms timeout keeps that case short.
    const Case cases[] = {
        {{"smtp://" + address}, "smtp", Valid},
        {{"-i", folder + "targets"}, "smtp", Valid},
        {{"--starttls", "smtp", address}, "smtp", Valid},
        {{address}, "smtp", Valid},
        {{"--starttls", "imap", address}, "imap", "Unexpected reply to STARTTLS"},
        {{"--starttls", "none", "--timeout", "1000", address}, nullptr,
         "Error: Improper response received from this host"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // -q with jsonl leaves exactly one JSON line on standard output, so the whole output
        // parses as one document.
        std::vector<std::string> arguments = {"--format", "jsonl", "-q"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome outcome = RunScan(arguments);
        const nlohmann::json line = nlohmann::json::parse(outcome.out);
        EXPECT_EQ(line["status"], c.status);
        // A null pointer in the case means no upgrade ran, which is expected as a JSON null.
        EXPECT_EQ(line["starttls"], c.starttls ? nlohmann::json(c.starttls) : nlohmann::json());
        // Every case reports the fake's port, the scheme form included.
        EXPECT_EQ(line["port"], smtp.Port());
    }
}
