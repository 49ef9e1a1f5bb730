#pragma once

#include "HttpServer.h"
#include "ProbeGate.h"
#include "ScanRequest.h"

#include <cstdint>
#include <map>
#include <mutex>

class ScanStop;

// ProbeEndpoint answers the metrics endpoint's requests: GET /probe?target=T
// scans T and answers with its metrics, /metrics with the endpoint's own
// figures, / with a page that names them; any other path is 404. Probes run
// on the requests' threads, at most --jobs at once and as many waiting.
class ProbeEndpoint {
public:
    ProbeEndpoint(const ScanRequest& request, const ScanStop& stop);

    HttpResponse Answer(const HttpRequest& request);

private:
    HttpResponse Probe(const HttpRequest& request);
    HttpResponse OwnMetrics() const;

    const ScanRequest& m_request;
    const ScanStop& m_stop;
    ProbeGate m_gate;
    mutable std::mutex m_mutex;
    uint64_t m_probes = 0;
    uint64_t m_rejected = 0;
    std::map<int, uint64_t> m_failures; // by status code
};
