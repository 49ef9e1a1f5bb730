#include "ProbeEndpoint.h"

#include "BuildSettings.h"
#include "ProbeQuery.h"
#include "report/MetricText.h"
#include "report/ProbeMetrics.h"
#include "scan/ProbeStatus.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>

namespace {

constexpr const char* PlainText = "text/plain; charset=utf-8";

const char* const Page = R"(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>vantorel-scan</title></head>
<body>
<h1>vantorel-scan</h1>
<ul>
<li><a href="/probe?target=example.org:443">/probe?target=HOST:PORT</a>: the certificate metrics of one
endpoint (optional <code>sni=</code>, <code>timeout=</code> in milliseconds, <code>starttls=</code>)</li>
<li><a href="/metrics">/metrics</a>: this endpoint's own figures</li>
</ul>
<form action="/probe" method="get">
<label>Target <input name="target" placeholder="example.org:443" required></label>
<label>Server name <input name="sni"></label>
<button type="submit">Probe</button>
</form>
</body>
</html>
)";

HttpResponse Text(unsigned status, const std::string& text)
{
    return {status, PlainText, text + "\n"};
}

HttpResponse Metrics(const MetricText& metrics)
{
    std::ostringstream text;
    metrics.Write(text);
    return {200, MetricContentType, text.str()};
}

} // namespace

ProbeEndpoint::ProbeEndpoint(const ScanRequest& request, const ScanStop& stop)
    : m_request(request), m_stop(stop), m_gate(request.jobs, request.jobs)
{
}

HttpResponse ProbeEndpoint::Answer(const HttpRequest& request)
{
    const bool known = request.path == "/" || request.path == "/probe" || request.path == "/metrics";
    if (!known)
        return Text(404, "not found: " + request.path);
    if (request.method != "GET" && request.method != "HEAD")
        return Text(405, "only GET is answered here");
    if (request.path == "/probe")
        return Probe(request);
    if (request.path == "/metrics")
        return OwnMetrics();
    return {200, "text/html; charset=utf-8", Page};
}

HttpResponse ProbeEndpoint::Probe(const HttpRequest& request)
{
    const auto arrived = std::chrono::steady_clock::now();
    std::string message;
    std::optional<ProbeQuery> query = ReadProbeQuery(request, m_request, message);
    if (!query)
        return Text(400, message);
    const ProbeGate::Pass pass = m_gate.Enter();
    if (!pass) {
        std::lock_guard lock(m_mutex);
        ++m_rejected;
        return Text(503, "vantorel-scan: " + std::to_string(m_request.jobs) +
                             " probes run and as many wait already; try again later");
    }
    // Time spent waiting for a slot counts against the probe's own.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - arrived);
    query->options.timeout = std::max(std::chrono::milliseconds(1), query->options.timeout - waited);
    const ScanResult result = ScanHost(query->target, query->options, m_stop);
    {
        std::lock_guard lock(m_mutex);
        ++m_probes;
        if (result.status != ProbeOk)
            ++m_failures[result.status];
    }
    MetricText metrics;
    AddProbeMetrics(metrics, result, std::time(nullptr), {});
    return Metrics(metrics);
}

HttpResponse ProbeEndpoint::OwnMetrics() const
{
    MetricText metrics;
    std::lock_guard lock(m_mutex);
    metrics.Add("vantorel_probes_total", "Probes run since the endpoint started.", MetricType::Counter, {},
                static_cast<double>(m_probes));
    for (const auto& [status, count] : m_failures) {
        metrics.Add("vantorel_probe_failures_total", "Probes that read no certificate, by status code.",
                    MetricType::Counter, {{"status_code", std::to_string(status)}}, static_cast<double>(count));
    }
    metrics.Add("vantorel_probes_rejected_total", "Probe requests answered 503: every slot and queue place taken.",
                MetricType::Counter, {}, static_cast<double>(m_rejected));
    metrics.Add("vantorel_probes_in_flight", "Probes running now.", MetricType::Gauge, {}, m_gate.Running());
    metrics.Add("vantorel_probes_queued", "Probe requests waiting for a slot now.", MetricType::Gauge, {},
                m_gate.Waiting());
    metrics.Add("vantorel_build_info", "The version of vantorel-scan; always 1.", MetricType::Gauge,
                {{"version", VersionText}}, 1);
    return Metrics(metrics);
}
