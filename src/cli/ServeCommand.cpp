#include "ServeCommand.h"

#include "OpenFileLimit.h"
#include "scan/ScanStop.h"

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace {

// Connections beyond the probes in flight and waiting, for /metrics and for the
// requests that are answered 503.
constexpr unsigned SpareConnections = 64;

// AwaitStop returns when stop is requested.
void AwaitStop(const ScanStop& stop)
{
    pollfd wake{stop.Wake().Descriptor(), POLLIN, 0};
    while (!stop.Requested()) {
        if (poll(&wake, 1, -1) < 0 && errno != EINTR)
            return;
    }
}

std::string UrlText(const ListenAddress& listen, uint16_t port)
{
    std::string url = "http://";
    url += listen.address.HostText();
    url += ':';
    url += std::to_string(port);
    url += '/';
    return url;
}

} // namespace

ProbeServer::ProbeServer(const ScanRequest& request, const ListenAddress& listen, const ScanStop& stop,
                         std::ostream* log)
    : m_endpoint(request, stop),
      m_log(log),
      m_server(listen, 2 * request.jobs + SpareConnections,
               [this](const HttpRequest& http) { return Answer(http); })
{
}

HttpResponse ProbeServer::Answer(const HttpRequest& request)
{
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response = m_endpoint.Answer(request);
    if (m_log) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        const std::optional<std::string> target = request.Query("target");
        std::lock_guard lock(m_logMutex);
        *m_log << "vantorel-scan: " << request.client << " " << request.method << " " << request.path
               << (target ? " target=" + *target : "") << " " << response.status << " " << elapsed.count() << " ms"
               << std::endl;
    }
    return response;
}

int RunServeCommand(const ScanRequest& request, const ScanConsole& console, const ScanStop& stop)
{
    const std::optional<ListenAddress> listen = ReadListenAddress(*request.serveAddress);
    if (!listen) {
        console.err << "vantorel-scan: --serve " << *request.serveAddress
                    << ": not an address and port (A.B.C.D:PORT or [IPV6]:PORT)" << std::endl;
        return ScanRefused;
    }
    RaiseOpenFileLimit();
    ProbeServer server(request, *listen, stop, request.verbose ? &console.err : nullptr);
    if (!server.IsListening()) {
        console.err << "vantorel-scan: cannot listen on " << *request.serveAddress << ": " << server.Failure()
                    << std::endl;
        return ScanServeFailed;
    }
    console.err << "vantorel-scan: serving on " << UrlText(*listen, server.Port()) << std::endl;
    AwaitStop(stop);
    return ScanAllValid;
}
