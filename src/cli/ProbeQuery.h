#pragma once

#include "HttpServer.h"
#include "ScanRequest.h"

#include <chrono>
#include <optional>
#include <string>

// What one /probe request asks for: a single endpoint and the scan's options.
struct ProbeQuery {
    std::string given; // the target text as sent
    ScanTarget target;
    ScanOptions options;
};

// ReadProbeQuery reads target= (one endpoint in the command's target syntax),
// sni=, timeout= (milliseconds) and starttls= on top of the command's own
// settings. The probe's time is the least of --timeout, timeout= and a little
// less than Prometheus's scrape time-out header. On a fault it returns nothing
// and message is what the command would print for it.
std::optional<ProbeQuery> ReadProbeQuery(const HttpRequest& http, const ScanRequest& request, std::string& message);

// ScrapeBudget is the time a probe may take within a scrape time-out: a little
// less, so the answer reaches Prometheus before it gives up.
std::chrono::milliseconds ScrapeBudget(double scrapeTimeoutSeconds);
