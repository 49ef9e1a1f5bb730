/*
 * Turns a host name into one address with getaddrinfo. It picks an entry from the answer list and
 * copies it into an IpAddress before the list is freed.
 */
#include "net/Resolver.h"

#include <array>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

namespace {

IpAddress AddressOf(const addrinfo& entry)
{
    // sin_addr is in network order, and ntohl gives the host-order value that FromIpv4 expects.
    // Any other family is read as IPv6, which the caller's choice limits to AF_INET6 entries.
    if (entry.ai_family == AF_INET)
        return IpAddress::FromIpv4(ntohl(reinterpret_cast<const sockaddr_in*>(entry.ai_addr)->sin_addr.s_addr));
    std::array<uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(entry.ai_addr)->sin6_addr, bytes.size());
    return IpAddress::FromIpv6(bytes);
}

} // namespace

std::optional<IpAddress> ResolveHostName(const std::string& hostName)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* answer = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &answer) != 0)
        return std::nullopt;
    // IPv4 is preferred so that a name with both kinds gives the address it gave before IPv6.
    const addrinfo* chosen = nullptr;
    // The first IPv4 entry ends the search; until one appears, the first IPv6 entry is kept.
    for (const addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            chosen = entry;
            break;
        }
        if (entry->ai_family == AF_INET6 && chosen == nullptr)
            chosen = entry;
    }
    std::optional<IpAddress> address;
    if (chosen != nullptr)
        address = AddressOf(*chosen);
    // The chosen address has already been copied out, so the list is no longer needed. On failure
    // getaddrinfo allocated nothing, which is why the early return frees nothing.
    freeaddrinfo(answer);
    return address;
}
