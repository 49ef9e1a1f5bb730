#include "ServeCommand.h"
#include "scan/ScanStop.h"
#include "support/ChildProcess.h"
#include "support/HttpClient.h"
#include "support/TestCertificate.h"
#include "support/TestFiles.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <thread>

namespace {

// ScrapeConfiguration has Prometheus scrape the endpoint at endpointPort every
// second, once for each target, with the relabelling packaging/ shows.
std::string ScrapeConfiguration(const std::vector<std::string>& targets, uint16_t endpointPort)
{
    std::string list;
    for (const std::string& target : targets)
        list += "\"" + target + "\", ";
    return "global:\n"
           "  scrape_interval: 1s\n"
           "  scrape_timeout: 1s\n"
           "scrape_configs:\n"
           "  - job_name: tls\n"
           "    metrics_path: /probe\n"
           "    static_configs:\n"
           "      - targets: [" +
           list +
           "]\n"
           "    relabel_configs:\n"
           "      - source_labels: [__address__]\n"
           "        target_label: __param_target\n"
           "      - source_labels: [__param_target]\n"
           "        target_label: instance\n"
           "      - target_label: __address__\n"
           "        replacement: 127.0.0.1:" +
           std::to_string(endpointPort) + "\n";
}

// InstancesWithNotAfter asks Prometheus's query API which instances have an
// ssl_cert_not_after series.
std::set<std::string> InstancesWithNotAfter(uint16_t prometheusPort)
{
    const HttpReply reply =
        HttpGet("http://127.0.0.1:" + std::to_string(prometheusPort) + "/api/v1/query?query=ssl_cert_not_after");
    std::set<std::string> instances;
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !answer.is_object() || answer.value("status", "") != "success")
        return instances;
    for (const nlohmann::json& series : answer["data"]["result"])
        instances.insert(series["metric"].value("instance", ""));
    return instances;
}

} // namespace

// A real Prometheus that scrapes the endpoint for two targets stores the
// certificate dates of both.
TEST(PrometheusScrape, PrometheusStoresBothTargetsCertificateDates)
{
    const std::string folder = FreshTestFolder("prometheus-scrape");
    CertificateRequest request;
    request.subject = {{"CN", "scrape.serve.test"}};
    request.notBefore = UtcTime(2024, 1, 2);
    request.notAfter = UtcTime(2097, 3, 4);
    TestCertificate::Make(request).WritePemFiles(folder + "cert.pem", folder + "key.pem");
    const auto first = OpensslServerOn("127.0.0.1:{port}", folder + "cert.pem", folder + "key.pem", folder + "1.log");
    const auto second = OpensslServerOn("127.0.0.1:{port}", folder + "cert.pem", folder + "key.pem", folder + "2.log");
    ASSERT_TRUE(first->IsReady() && second->IsReady()) << "openssl s_server did not start";
    const std::vector<std::string> targets = {"127.0.0.1:" + std::to_string(first->Port()),
                                              "127.0.0.1:" + std::to_string(second->Port())};

    std::ostringstream err;
    const ScanStop stop;
    const ScanRequest serve = *ParseScanArguments({"--serve", "127.0.0.1:0"}, err);
    ProbeServer endpoint(serve, *ReadListenAddress("127.0.0.1:0"), stop, nullptr);
    ASSERT_TRUE(endpoint.IsListening()) << endpoint.Failure();
    WriteFileBytes(folder + "prometheus.yml", ScrapeConfiguration(targets, endpoint.Port()));

    const uint16_t prometheusPort = FreeLoopbackPort();
    ChildProcess prometheus("prometheus",
                            {"--config.file=" + folder + "prometheus.yml", "--storage.tsdb.path=" + folder + "data",
                             "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort)},
                            folder + "prometheus.log");
    ASSERT_TRUE(prometheus.IsStarted());
    std::set<std::string> instances;
    // Prometheus starts, scrapes every second and answers queries: a few
    // seconds in all, polled with a generous limit for a loaded machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (instances.size() < 2 && !prometheus.HasExited() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        instances = InstancesWithNotAfter(prometheusPort);
    }
    EXPECT_EQ(instances, std::set<std::string>(targets.begin(), targets.end())) << ReadFileBytes(folder + "prometheus.log");
}
