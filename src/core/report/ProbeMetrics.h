#pragma once

#include "report/MetricText.h"
#include "scan/ScanResult.h"

#include <ctime>

// AddProbeMetrics adds what one scan found as Prometheus samples, each with
// `labels` first (a batch names the target there; a probe page adds none):
// ssl_probe_success, ssl_cert_not_before and ssl_cert_not_after for every
// certificate the server sent, ssl_tls_version_info, and vantorel_status_code,
// vantorel_days_left (of the leaf, counted from now), vantorel_trusted,
// vantorel_name_match and vantorel_probe_duration_seconds. A sample whose fact
// is unknown (no certificate, no trust check) is left out.
void AddProbeMetrics(MetricText& text, const ScanResult& result, std::time_t now, const MetricLabels& labels);
