#pragma once

#include "net/IpAddress.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct MHD_Daemon;

// One request as the handler sees it: query values decoded, header names in
// lower case.
struct HttpRequest {
    std::string client; // the peer's address text
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;

    // Query returns a query value, nothing when the request has none of that name.
    std::optional<std::string> Query(const std::string& name) const;
    std::optional<std::string> Header(const std::string& lowerCaseName) const;
};

struct HttpResponse {
    unsigned status = 200;
    std::string contentType;
    std::string body;
};

// Where the server listens.
struct ListenAddress {
    IpAddress address;
    uint16_t port = 0; // 0: a free port the system picks
};

// ReadListenAddress reads ADDRESS:PORT: a dotted IPv4 address or a bracketed
// IPv6 one, and a decimal port from 0 to 65535.
std::optional<ListenAddress> ReadListenAddress(const std::string& text);

// HttpServer answers HTTP/1.1 requests on one address with libmicrohttpd, one
// thread per connection, so a handler may block (a probe) without holding up
// the others. Each request is answered by the handler; requests with a body
// are answered without reading it.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // The server listens from construction on; IsListening tells whether it
    // could, Failure why not. At most connectionLimit connections are open at
    // once; libmicrohttpd closes any beyond that as soon as it accepts it.
    HttpServer(const ListenAddress& listen, unsigned connectionLimit, Handler handler);
    // Stops listening and waits for every connection's thread to end.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool IsListening() const { return m_daemon != nullptr; }
    const std::string& Failure() const { return m_failure; }
    // Port is the port listened on, the system's pick when 0 was asked for.
    uint16_t Port() const;

private:
    Handler m_handler;
    MHD_Daemon* m_daemon = nullptr;
    std::string m_failure;
};
