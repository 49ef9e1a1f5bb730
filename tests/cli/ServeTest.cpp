/*
 * Tests the HTTP probe endpoint (ProbeServer), query parsing with ReadProbeQuery, the
 * vantorel-scan --serve process and the Prometheus report file. It sends HTTP requests on loopback
 * and reads metric samples out of the returned text. Listening bundles a ScanStop, a parsed
 * ScanRequest and a ProbeServer on a port the system chooses; the stop is shared with the server,
 * so a test can end held probes. ServePeers starts two openssl s_server peers once per suite, from
 * certificates made in the test. Sample extracts values, and promtool checks the exposition
 * format.
 */
#include "ProbeQuery.h"
#include "ScanCommand.h"
#include "ServeCommand.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanStop.h"
#include "support/ChildProcess.h"
#include "support/HttpClient.h"
#include "support/LoopbackListener.h"
#include "support/Promtool.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>
#include <openssl/objects.h>

#include <filesystem>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Sample returns the value of the line that starts with series and a space.
std::optional<double> Sample(const std::string& text, const std::string& series)
{
    // Sample returns the first matching line only. The series must include any label set exactly
    // as printed, braces and quotes included. It returns nullopt when the series is absent, which
    // callers compare against to expect a missing metric.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(series + " "))
            return std::stod(line.substr(series.size() + 1));
    }
    return std::nullopt;
}

// A parse failure marks the test failed but still returns a default ScanRequest, so the caller
// carries on instead of crashing.
ScanRequest ServeRequest(const std::vector<std::string>& arguments)
{
    std::ostringstream err;
    std::optional<ScanRequest> request = ParseScanArguments(arguments, err);
    EXPECT_TRUE(request) << err.str();
    return request.value_or(ScanRequest{});
}

// Listening is a ProbeServer on a free loopback port with the options given.
struct Listening {
    // Members are built in declaration order: stop, then request, then the server, which receives
    // both. Port 0 lets the system choose, and Port() reports the port it chose. The parsed listen
    // address is dereferenced without a check.
    explicit Listening(const std::vector<std::string>& options)
        : request(ServeRequest(options)), server(request, *ReadListenAddress("127.0.0.1:0"), stop, nullptr)
    {
    }

    HttpReply Get(const std::string& pathAndQuery, const std::vector<std::string>& headers = {}) const
    {
        return HttpGet("http://127.0.0.1:" + std::to_string(server.Port()) + pathAndQuery, headers);
    }

    // Keep this order: the server must come after stop and request, so both exist when it is built
    // and are destroyed after it.
    ScanStop stop;
    ScanRequest request;
    ProbeServer server;
};

// ServePeers runs a server with a certificate valid until 2097 (which the CA
// file trusts) and one that expired in 2021.
class ServePeers : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new std::string(FreshTestFolder("serve-peers"));
        const std::string& folder = *s_folder;
        CertificateRequest valid;
        valid.subject = {{"CN", "valid.serve.test"}};
        valid.notBefore = UtcTime(2024, 1, 2);
        valid.notAfter = UtcTime(2097, 3, 4);
        valid.extensions = {{NID_subject_alt_name, "DNS:valid.serve.test,DNS:other.serve.test"}};
        TestCertificate::Make(valid).WritePemFiles(folder + "valid.pem", folder + "valid.key");
        // The expired certificate copies valid's settings, then changes subject, dates and serial.
        // Clearing its extensions leaves it with no DNS names.
        CertificateRequest expired = valid;
        expired.subject = {{"CN", "expired \"serve\" test"}};
        expired.notBefore = UtcTime(2019, 1, 1);
        expired.notAfter = UtcTime(2021, 1, 1);
        // Serial 77 appears as 4D, its hex form, in the serial_no label below.
        expired.serial = 77;
        expired.extensions = {};
        TestCertificate::Make(expired).WritePemFiles(folder + "expired.pem", folder + "expired.key");
        // The unique_ptr is released into a raw static pointer, which TearDownTestSuite deletes.
        s_valid = OpensslServerOn("127.0.0.1:{port}", folder + "valid.pem", folder + "valid.key", folder + "valid.log")
                      .release();
        s_expired = OpensslServerOn("127.0.0.1:{port}", folder + "expired.pem", folder + "expired.key",
                                    folder + "expired.log")
                        .release();
    }
    static void TearDownTestSuite()
    {
        delete s_valid;
        delete s_expired;
        delete s_folder;
    }
    void SetUp() override { ASSERT_TRUE(s_valid->IsReady() && s_expired->IsReady()) << "openssl s_server did not start"; }

    static std::string Target(const TlsPeer* peer) { return "127.0.0.1:" + std::to_string(peer->Port()); }

    static std::string* s_folder;
    static TlsPeer* s_valid;
    static TlsPeer* s_expired;
};

std::string* ServePeers::s_folder = nullptr;
TlsPeer* ServePeers::s_valid = nullptr;
TlsPeer* ServePeers::s_expired = nullptr;

} // namespace

// /probe reads a valid, an expired and a closed target into metrics that
// promtool accepts, with the certificate's dates and names as labels.
TEST_F(ServePeers, ProbeAnswersWithTheTargetsMetrics)
{
    // The CA file is the valid leaf itself, so that self-signed certificate is trusted and the
    // expired one is not.
    Listening endpoint({"--serve", "127.0.0.1:0", "--ca-file", *s_folder + "valid.pem"});
    ASSERT_TRUE(endpoint.server.IsListening()) << endpoint.server.Failure();
    struct Case {
        const char* label;
        std::string query;
        double success;
        int status;
        std::string notAfterSeries; // empty: no certificate
        std::time_t notAfter;
        std::optional<double> trusted;
        std::optional<double> nameMatch;
        bool daysLeftPositive;
    };
    // success 1 means a certificate was read, even an expired one; only the closed port gives 0.
    // Both certificates are self-signed, so issuer_cn equals cn. Quotes in label values are
    // escaped with a backslash. trusted and name_match are absent when no certificate was read.
    const Case cases[] = {
        {"valid, named by sni", "target=" + Target(s_valid) + "&sni=valid.serve.test", 1, ProbeOk,
         "ssl_cert_not_after{cn=\"valid.serve.test\",dnsnames=\"valid.serve.test,other.serve.test\","
         "issuer_cn=\"valid.serve.test\",serial_no=\"1092\"}",
         UtcTime(2097, 3, 4), 1, 1, true},
        {"expired, a quote in its name", "target=" + Target(s_expired), 1, ProbeOk,
         "ssl_cert_not_after{cn=\"expired \\\"serve\\\" test\",dnsnames=\"\",issuer_cn=\"expired \\\"serve\\\" "
         "test\",serial_no=\"4D\"}",
         UtcTime(2021, 1, 1), 0, 0, false},
        {"closed", "target=127.0.0.1:" + std::to_string(FreeLoopbackPort()), 0, ProbeConnectFailed, "", 0,
         std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const HttpReply reply = endpoint.Get("/probe?" + c.query);
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.contentType, "text/plain; version=0.0.4; charset=utf-8");
        EXPECT_EQ(PromtoolProblems(reply.body), "") << reply.body;
        EXPECT_EQ(Sample(reply.body, "ssl_probe_success"), c.success) << reply.body;
        EXPECT_EQ(Sample(reply.body, "vantorel_status_code"), c.status);
        EXPECT_EQ(Sample(reply.body, "vantorel_trusted"), c.trusted);
        EXPECT_EQ(Sample(reply.body, "vantorel_name_match"), c.nameMatch);
        EXPECT_TRUE(Sample(reply.body, "vantorel_probe_duration_seconds"));
        // With no certificate there is no not-after series and no days-left sample.
        if (c.notAfterSeries.empty()) {
            EXPECT_EQ(reply.body.find("ssl_cert_not_after{"), std::string::npos);
            EXPECT_FALSE(Sample(reply.body, "vantorel_days_left"));
            continue;
        }
        EXPECT_EQ(Sample(reply.body, c.notAfterSeries), static_cast<double>(c.notAfter)) << reply.body;
        // An absent sample would compare as not greater than 0, so it would count as not positive.
        EXPECT_EQ(Sample(reply.body, "vantorel_days_left") > 0, c.daysLeftPositive);
        EXPECT_EQ(Sample(reply.body, "ssl_tls_version_info{version=\"TLS 1.3\"}"), 1);
    }
    // /metrics holds the endpoint's own counters: three probes, and a failure count of 1 under
    // status code 2, which comes from the closed target.
    const HttpReply own = endpoint.Get("/metrics");
    EXPECT_EQ(PromtoolProblems(own.body), "") << own.body;
    EXPECT_EQ(Sample(own.body, "vantorel_probes_total"), 3) << own.body;
    EXPECT_EQ(Sample(own.body, "vantorel_probe_failures_total{status_code=\"2\"}"), 1);
}

// Requests the endpoint cannot answer with metrics get a status and a reason;
// a refused target gets the very line the command prints for it.
TEST(Serve, RefusedRequestsGetAStatusAndTheCommandsMessage)
{
    Listening endpoint({"--serve", "127.0.0.1:0"});
    ASSERT_TRUE(endpoint.server.IsListening()) << endpoint.server.Failure();
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // The command runs on a refused target so the test can capture the first line of its stderr.
    // The endpoint must answer the same target with that very line.
    RunScanCommand({"1.2.3.4/8"}, {in, out, err}, ScanStop());
    const std::string commandLine = err.str().substr(0, err.str().find('\n') + 1);
    ASSERT_NE(commandLine, "");
    struct Case {
        const char* pathAndQuery;
        long status;
        std::string body; // empty: not compared
    };
    // Only the exact /probe path runs a probe, so a trailing slash gets 404. %2F decodes to "/",
    // giving the same target the command refused. Ranges, unknown STARTTLS protocols and
    // unreadable timeouts get 400, and / serves a page with a form.
    const Case cases[] = {
        {"/nothing/here", 404, ""},
        {"/probe/", 404, ""},
        {"/probe?target=1.2.3.4%2F8", 400, commandLine},
        {"/probe", 400, "vantorel-scan: no target given\n"},
        {"/probe?target=127.0.0.1-9", 400, ""},
        {"/probe?target=127.0.0.1:1&starttls=smtq", 400, "vantorel-scan: starttls: unknown protocol smtq\n"},
        {"/probe?target=127.0.0.1:1&timeout=soon", 400, ""},
        {"/", 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        const HttpReply reply = endpoint.Get(c.pathAndQuery);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (!c.body.empty()) {
            EXPECT_EQ(reply.body, c.body);
        }
    }
    EXPECT_NE(endpoint.Get("/").body.find("<form action=\"/probe\""), std::string::npos);
}

// With --jobs 1 one probe runs, one waits, and a third is turned away with 503;
// a stop request ends the held probes at once.
TEST(Serve, FullQueueAnswers503)
{
    uint16_t silentPort = 0;
    // The silent listener takes connections up to a backlog of 16, but the test never answers
    // them, so probes to it hang until they are stopped.
    const int silent = ListenOnLoopback(16, "FullQueueAnswers503", silentPort);
    // --jobs 1 allows one probe in flight and one queued. The 600000 ms timeout keeps the held
    // probes from ending on their own during the test.
    Listening endpoint({"--serve", "127.0.0.1:0", "--jobs", "1", "--timeout", "600000"});
    ASSERT_TRUE(endpoint.server.IsListening()) << endpoint.server.Failure();
    const std::string held = "/probe?target=127.0.0.1:" + std::to_string(silentPort);
    HttpReply first;
    HttpReply second;
    std::thread running([&] { first = endpoint.Get(held); });
    std::thread waiting([&] { second = endpoint.Get(held); });
    std::string own;
    // /metrics is polled up to 3000 times, 20 ms apart, until one probe is running and one is
    // waiting. /metrics itself is still answered while probes are held.
    for (int poll = 0; poll < 3000; ++poll) {
        own = endpoint.Get("/metrics").body;
        if (Sample(own, "vantorel_probes_in_flight") == 1 && Sample(own, "vantorel_probes_queued") == 1)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(Sample(own, "vantorel_probes_queued"), 1) << own;
    // With the job slot and the queue both full, a third probe is refused with 503 and counted as
    // rejected.
    const HttpReply turnedAway = endpoint.Get(held);
    EXPECT_EQ(turnedAway.status, 503) << turnedAway.body;
    EXPECT_EQ(Sample(endpoint.Get("/metrics").body, "vantorel_probes_rejected_total"), 1);

    // This is the same ScanStop the server holds. After it, both held requests finish with 200 and
    // status ProbeStopped.
    endpoint.stop.Request();
    running.join();
    waiting.join();
    for (const HttpReply* reply : {&first, &second}) {
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(Sample(reply->body, "vantorel_status_code"), ProbeStopped) << reply->body;
    }
    close(silent);
}

// The probe's time is the least of --timeout, timeout= and a little less than
// the scrape time-out Prometheus sends.
TEST(Serve, ProbeTimeIsBoundedByEveryLimit)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* label;
        std::string commandTimeout;
        std::string query;
        std::vector<std::pair<std::string, std::string>> headers;
        milliseconds expected;
    };
    // timeout= can only lower --timeout. The scrape header gives 9500 ms for 10 s and 900 ms for 1
    // s, is ignored when it is above --timeout or unreadable, and 0.01 s gives 100 ms.
    const Case cases[] = {
        {"--timeout alone", "5000", "", {}, milliseconds(5000)},
        {"timeout= below it", "5000", "&timeout=1200", {}, milliseconds(1200)},
        {"timeout= cannot raise it", "5000", "&timeout=9000", {}, milliseconds(5000)},
        {"scrape time-out of 10 s", "20000", "", {{"x-prometheus-scrape-timeout-seconds", "10"}}, milliseconds(9500)},
        {"scrape time-out of 1 s", "20000", "", {{"x-prometheus-scrape-timeout-seconds", "1"}}, milliseconds(900)},
        {"scrape time-out above --timeout", "3000", "", {{"x-prometheus-scrape-timeout-seconds", "10"}},
         milliseconds(3000)},
        {"unreadable scrape time-out", "3000", "", {{"x-prometheus-scrape-timeout-seconds", "soon"}},
         milliseconds(3000)},
        {"tiny scrape time-out", "3000", "", {{"x-prometheus-scrape-timeout-seconds", "0.01"}}, milliseconds(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // No server or connection is involved: ReadProbeQuery works on a hand-built HttpRequest,
        // so only the computed timeout is checked.
        const ScanRequest request = ServeRequest({"--serve", "--timeout", c.commandTimeout});
        HttpRequest http;
        http.path = "/probe";
        http.query = {{"target", "127.0.0.1:1"}};
        // Only the text after "=" in the case's query becomes the timeout parameter.
        if (!c.query.empty())
            http.query.emplace("timeout", c.query.substr(c.query.find('=') + 1));
        for (const auto& [name, value] : c.headers)
            http.headers.emplace(name, value);
        std::string message;
        const std::optional<ProbeQuery> query = ReadProbeQuery(http, request, message);
        ASSERT_TRUE(query) << message;
        EXPECT_EQ(query->options.timeout, c.expected);
    }
}

// vantorel-scan --serve answers until SIGTERM and then exits with status 0;
// with --verbose it logs each request.
TEST(Serve, CommandStopsCleanlyOnSigterm)
{
    const std::string log = FreshTestFolder("serve-sigterm") + "serve.log";
    // The built binary runs with its output logged to a file, and the listen URL appears there
    // once the server is up.
    ChildProcess command(VANTOREL_BINARY_DIR "/vantorel-scan", {"--serve", "127.0.0.1:0", "--verbose"}, log);
    ASSERT_TRUE(command.IsStarted());
    std::string url;
    // The log is polled until a complete line holding the URL appears, the process exits, or 3000
    // polls pass.
    for (int poll = 0; poll < 3000 && url.empty() && !command.HasExited(); ++poll) {
        const std::string text = ReadFileBytes(log);
        const size_t at = text.find("http://");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            url = text.substr(at, text.find('\n', at) - at);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(url, "") << ReadFileBytes(log);
    EXPECT_EQ(HttpGet(url + "metrics").status, 200);
    // Terminate returns the wait status, and the command must exit normally with 0.
    const int status = command.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(ReadFileBytes(log).find("GET /metrics 200"), std::string::npos) << ReadFileBytes(log);
}

// --report FILE.prom writes the batch's metrics whole, grouped by name with the
// target as a label, as promtool accepts them and as --format prometheus prints.
TEST_F(ServePeers, MetricsFileIsWholeGroupedAndValid)
{
    const std::string folder = FreshTestFolder("serve-textfile");
    const std::string path = folder + "certificates.prom";
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // With --quiet and --format prometheus, standard output carries the same metrics as the file,
    // followed by the file's absolute path.
    const int status = RunScanCommand({"--quiet", "--format", "prometheus", "--report", path, Target(s_valid),
                                       Target(s_expired)},
                                      {in, out, err}, ScanStop());
    // The status is ScanNotAllValid because the expired target fails, even though both probes
    // still succeed.
    EXPECT_EQ(status, ScanNotAllValid) << err.str();
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(out.str(), text + std::filesystem::absolute(path).string() + "\n");
    EXPECT_EQ(PromtoolProblems(text), "") << text;
    EXPECT_EQ(Sample(text, "ssl_probe_success{target=\"" + Target(s_valid) + "\"}"), 1) << text;
    EXPECT_EQ(Sample(text, "ssl_probe_success{target=\"" + Target(s_expired) + "\"}"), 1);
    // find and rfind agree only when the TYPE line appears once, which shows that all targets are
    // grouped under a single header per metric name.
    for (const char* name : {"ssl_probe_success", "ssl_cert_not_after", "vantorel_days_left"}) {
        const std::string type = std::string("# TYPE ") + name + " gauge\n";
        EXPECT_EQ(text.find(type), text.rfind(type)) << name;
    }
    // Only the report is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"certificates.prom"});
}
