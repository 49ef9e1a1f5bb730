/*
 * Converts between an IpAddress's family and network-order bytes on one side and host integers,
 * text and socket addresses on the other, using the POSIX inet and byte-order functions.
 */
#include "net/IpAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

IpAddress IpAddress::FromIpv4(uint32_t address)
{
    IpAddress result;
    // htonl gives network order, so 0xC0000201 is stored as the bytes C0 00 02 01 at the start.
    // The family stays at its default, IPv4.
    const uint32_t networkOrder = htonl(address);
    std::memcpy(result.m_bytes.data(), &networkOrder, sizeof networkOrder);
    return result;
}

IpAddress IpAddress::FromIpv6(const std::array<uint8_t, 16>& bytes)
{
    IpAddress result;
    result.m_family = AddressFamily::IPv6;
    result.m_bytes = bytes;
    return result;
}

std::optional<IpAddress> IpAddress::ReadIpv6Text(const std::string& text)
{
    std::array<uint8_t, 16> bytes{};
    // inet_pton returns 1 only for a valid literal; bad text gives 0 and so nothing.
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1)
        return std::nullopt;
    return FromIpv6(bytes);
}

uint32_t IpAddress::Ipv4() const
{
    if (m_family != AddressFamily::IPv4)
        return 0;
    uint32_t networkOrder = 0;
    std::memcpy(&networkOrder, m_bytes.data(), sizeof networkOrder);
    return ntohl(networkOrder);
}

std::string IpAddress::Text() const
{
    // INET6_ADDRSTRLEN fits either family's text, and the zeroed buffer leaves an empty result if
    // inet_ntop fails.
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(m_family == AddressFamily::IPv4 ? AF_INET : AF_INET6, m_bytes.data(), text, sizeof text);
    return text;
}

socklen_t IpAddress::SocketAddress(uint16_t port, sockaddr_storage& address) const
{
    // Clearing the whole storage zeroes fields that are not set below, such as sin6_flowinfo and
    // sin6_scope_id.
    address = {};
    if (m_family == AddressFamily::IPv4) {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        std::memcpy(&ipv4.sin_addr, m_bytes.data(), 4);
        return sizeof ipv4;
    }
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(port);
    std::memcpy(&ipv6.sin6_addr, m_bytes.data(), 16);
    return sizeof ipv6;
}

bool IsIpv6AddressText(const std::string& text)
{
    return IpAddress::ReadIpv6Text(text).has_value();
}

std::string IpAddress::HostText() const
{
    if (m_family == AddressFamily::IPv4)
        return Text();
    // For example, "::1" becomes "[::1]".
    std::string text(1, '[');
    text += Text();
    text += ']';
    return text;
}
