#include "HttpServer.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

std::string Lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// CollectValue keeps the first value of each name, as MHD_lookup_connection_value would.
MHD_Result CollectValue(void* values, MHD_ValueKind kind, const char* key, const char* value)
{
    auto& map = *static_cast<std::map<std::string, std::string>*>(values);
    const std::string name = kind == MHD_HEADER_KIND ? Lowercase(key) : key;
    map.try_emplace(name, value != nullptr ? value : "");
    return MHD_YES;
}

std::string ClientText(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr)
        return "-";
    char text[INET6_ADDRSTRLEN] = "-";
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

MHD_Result Answer(void* handler, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char*, size_t*, void**)
{
    HttpRequest request;
    request.client = ClientText(connection);
    request.method = method;
    request.path = url;
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectValue, &request.query);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, CollectValue, &request.headers);
    const HttpResponse answer = (*static_cast<HttpServer::Handler*>(handler))(request);
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                              MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
    const MHD_Result queued = MHD_queue_response(connection, answer.status, response);
    MHD_destroy_response(response);
    return queued;
}

} // namespace

std::optional<std::string> HttpRequest::Query(const std::string& name) const
{
    const auto found = query.find(name);
    return found == query.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> HttpRequest::Header(const std::string& lowerCaseName) const
{
    const auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::nullopt : std::optional(found->second);
}

std::optional<ListenAddress> ReadListenAddress(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return std::nullopt;
    const std::string host = text.substr(0, colon);
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port > 65535)
        return std::nullopt;
    ListenAddress listen;
    listen.port = static_cast<uint16_t>(port);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::optional<IpAddress> address = IpAddress::ReadIpv6Text(host.substr(1, host.size() - 2));
        if (!address)
            return std::nullopt;
        listen.address = *address;
        return listen;
    }
    in_addr ipv4{};
    if (inet_pton(AF_INET, host.c_str(), &ipv4) != 1)
        return std::nullopt;
    listen.address = IpAddress::FromIpv4(ntohl(ipv4.s_addr));
    return listen;
}

HttpServer::HttpServer(const ListenAddress& listen, unsigned connectionLimit, Handler handler)
    : m_handler(std::move(handler))
{
    sockaddr_storage address{};
    listen.address.SocketAddress(listen.port, address);
    unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC;
    if (listen.address.Family() == AddressFamily::IPv6)
        flags |= MHD_USE_IPv6;
    errno = 0;
    m_daemon = MHD_start_daemon(flags, listen.port, nullptr, nullptr, Answer, &m_handler, MHD_OPTION_SOCK_ADDR,
                                reinterpret_cast<sockaddr*>(&address), MHD_OPTION_CONNECTION_LIMIT, connectionLimit,
                                MHD_OPTION_LISTEN_BACKLOG_SIZE, connectionLimit,
                                // A client that sends nothing for this long gives its connection back.
                                MHD_OPTION_CONNECTION_TIMEOUT, 60u, MHD_OPTION_END);
    if (m_daemon == nullptr)
        m_failure = errno != 0 ? std::strerror(errno) : "the HTTP server did not start";
}

HttpServer::~HttpServer()
{
    if (m_daemon != nullptr)
        MHD_stop_daemon(m_daemon);
}

uint16_t HttpServer::Port() const
{
    const MHD_DaemonInfo* info = m_daemon != nullptr ? MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT)
                                                     : nullptr;
    return info != nullptr ? info->port : 0;
}
