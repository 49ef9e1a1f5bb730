/*
 * Builds the address of the version document from a server setting and fetches it with libcurl
 * into a fixed buffer that the caller owns. VersionDocumentUrl picks the server through
 * VersionDocumentUrlFrom and checks it with VersionDocumentUrlFor. DownloadVersionDocument reads
 * that address again on every call, then streams the body through KeepChunk into a BodyBuffer that
 * tracks how much of the caller's buffer is filled.
 */
#include "update/VersionDownload.h"

#include "BuildSettings.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

bool IsHostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
           || c == '_';
}

// Accepts a bracketed literal of hex digits, colons and dots, such as "[::1]", with at least one
// character between the brackets.
bool IsBracketedIpv6(const std::string& host)
{
    if (host.size() < 3 || host.front() != '[' || host.back() != ']')
        return false;
    for (std::size_t i = 1; i + 1 < host.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(host[i])) && host[i] != ':' && host[i] != '.')
            return false;
    }
    return true;
}

// The text must be digits only, at most five of them, with a value from 1 to 65535: "0", "65536"
// and "+80" are all refused.
bool IsPort(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    const int port = std::atoi(text.c_str());
    return port >= 1 && port <= 65535;
}

// total counts the bytes kept so far and always stays below capacity, which leaves room for the
// terminating zero.
struct BodyBuffer {
    char* data;
    unsigned capacity;
    unsigned total;
};

size_t KeepChunk(char* chunk, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<BodyBuffer*>(userData);
    const size_t available = size * count;
    // A chunk that leaves no room for the terminating zero ends the read; returning
    // less than was offered makes libcurl stop the transfer.
    if (available >= body->capacity - body->total)
        return 0;
    std::memcpy(body->data + body->total, chunk, available);
    body->total += static_cast<unsigned>(available);
    return available;
}

// curl_global_init must run before any handle is made; call_once runs it only once, even when two
// first downloads start at the same time.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string VersionDocumentUrlFor(const std::string& server)
{
    std::string host = server;
    std::string port = "80";
    // The last colon splits off a port unless a ']' follows it. So "[::1]:8080" gives host "[::1]"
    // and port "8080", while "[::1]" stays whole and uses port 80.
    const std::size_t colon = server.rfind(':');
    if (colon != std::string::npos && server.find(']', colon) == std::string::npos) {
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
    }
    // An empty host fails both checks, so an empty setting gives an empty address.
    bool hostValid = IsBracketedIpv6(host);
    if (!hostValid && !host.empty()) {
        hostValid = true;
        for (char c : host)
            hostValid = hostValid && IsHostCharacter(c);
    }
    if (!hostValid || !IsPort(port))
        return {};
    return "http://" + host + ":" + port + "/product_versions.xml";
}

std::string VersionDocumentUrlFrom(const char* environmentValue, const std::string& buildServer)
{
    return VersionDocumentUrlFor(environmentValue ? environmentValue : buildServer);
}

std::string VersionDocumentUrl()
{
    return VersionDocumentUrlFrom(std::getenv("VANTOREL_VERSION_SERVER"), VersionServerHost);
}

void DownloadVersionDocument(char* buffer, unsigned capacity, unsigned* received, const DownloadTimeouts& timeouts)
{
    const std::string url = VersionDocumentUrl();
    if (url.empty() || capacity == 0)
        return;
    InitialiseCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return;

    // The no-cache headers make a proxy hand the request on to the origin server.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    BodyBuffer body{buffer, capacity, 0};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Software Verion Checker");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // Keeps libcurl from using signals for its timeouts, which matters because the transfer runs
    // on a thread other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMilliseconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMilliseconds);
    // Redirects are followed, at most ten, as the desktop HTTP services do by default.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);

    // Whatever the outcome, a response counts once its status line arrived; the
    // bytes read before a failure or a full buffer are kept.
    curl_easy_perform(curl);
    long status = 0;
    // The code stays 0 when no response header arrived, for example on a refused connection. After
    // redirects, it is the code of the last response.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 0) {
        // This index is in bounds because KeepChunk keeps total below capacity.
        buffer[body.total] = '\0';
        *received = body.total;
    }

    // The header list is freed only after the handle that refers to it.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
}
