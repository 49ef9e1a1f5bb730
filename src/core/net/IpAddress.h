#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

enum class AddressFamily { IPv4, IPv6 };

// IpAddress is an IPv4 or IPv6 address: its family and its bytes in network
// order (an IPv4 address uses the first four). The default is 0.0.0.0.
class IpAddress {
public:
    IpAddress() = default;

    // FromIpv4 takes an IPv4 address in host byte order.
    static IpAddress FromIpv4(uint32_t address);
    // FromIpv6 takes the sixteen bytes of an IPv6 address.
    static IpAddress FromIpv6(const std::array<uint8_t, 16>& bytes);
    // ReadIpv6Text reads an IPv6 literal as inet_pton does; no zone, no brackets.
    static std::optional<IpAddress> ReadIpv6Text(const std::string& text);

    AddressFamily Family() const { return m_family; }
    // Ipv4 returns an IPv4 address in host byte order; 0 for an IPv6 one.
    uint32_t Ipv4() const;
    const std::array<uint8_t, 16>& Bytes() const { return m_bytes; }

    // Text is "%d.%d.%d.%d" for IPv4 and the compressed form of RFC 5952 for IPv6.
    std::string Text() const;
    // HostText is Text in brackets for IPv6, as host:port texts and URLs write it.
    std::string HostText() const;
    // SocketAddress fills address with this address and port for connect or
    // bind and returns its length.
    socklen_t SocketAddress(uint16_t port, sockaddr_storage& address) const;

    bool operator==(const IpAddress&) const = default;

private:
    AddressFamily m_family = AddressFamily::IPv4;
    std::array<uint8_t, 16> m_bytes{};
};

// IsIpv6AddressText tells whether text is an IPv6 literal inet_pton accepts.
bool IsIpv6AddressText(const std::string& text);
