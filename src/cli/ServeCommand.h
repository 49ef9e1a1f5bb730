#pragma once

#include "HttpServer.h"
#include "ProbeEndpoint.h"
#include "ScanCommand.h"
#include "ScanRequest.h"

#include <mutex>
#include <ostream>

class ScanStop;

// ProbeServer is the metrics endpoint listening: ProbeEndpoint's answers over
// an HTTP server, with one line per request on log when one is given. It
// listens from construction to destruction; a stop request makes the probes in
// flight end at once.
class ProbeServer {
public:
    ProbeServer(const ScanRequest& request, const ListenAddress& listen, const ScanStop& stop, std::ostream* log);

    bool IsListening() const { return m_server.IsListening(); }
    const std::string& Failure() const { return m_server.Failure(); }
    uint16_t Port() const { return m_server.Port(); }

private:
    HttpResponse Answer(const HttpRequest& request);

    ProbeEndpoint m_endpoint;
    std::ostream* m_log;
    std::mutex m_logMutex;
    HttpServer m_server; // last, so it stops before what its threads use goes
};

// RunServeCommand serves --serve's address until stop is requested; returns
// ScanServeFailed when it cannot listen, else ScanAllValid.
int RunServeCommand(const ScanRequest& request, const ScanConsole& console, const ScanStop& stop);
