/*
 * Tests IpAddress text output, strict IPv6 literal parsing, the family, Ipv4 and SocketAddress
 * views of one address, and ResolveHostName on local names and literals. IPv4 text is dotted, and
 * IPv6 text is lowercase with the longest run of zero groups compressed.
 */
#include "net/IpAddress.h"
#include "net/Resolver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

TEST(IpAddress, TextIsDottedForIpv4AndCompressedForIpv6)
{
    struct Case {
        const char* label;
        IpAddress address;
        const char* text;
    };
    // FromIpv4 takes the value with its most significant byte first: 0xC000020A gives bytes C0,
    // 00, 02, 0A, that is 192, 0, 2 and 10; a default IpAddress reads as IPv4 zero.
    const Case cases[] = {
        {"IPv4, most significant byte first", IpAddress::FromIpv4(0xC000020A), "192.0.2.10"},
        {"IPv4 zero", IpAddress::FromIpv4(0), "0.0.0.0"},
        {"IPv4 all ones", IpAddress::FromIpv4(0xFFFFFFFF), "255.255.255.255"},
        {"the default", IpAddress(), "0.0.0.0"},
        {"loopback", *IpAddress::ReadIpv6Text("0:0:0:0:0:0:0:1"), "::1"},
        {"unspecified", *IpAddress::ReadIpv6Text("0::0"), "::"},
        {"leading zeros and upper case dropped", *IpAddress::ReadIpv6Text("2001:0DB8:0000:0000:0000:0000:0000:0001"),
         "2001:db8::1"},
        {"one zero group is not compressed", *IpAddress::ReadIpv6Text("2001:db8:0:1:1:1:1:1"), "2001:db8:0:1:1:1:1:1"},
        {"the longest run is compressed", *IpAddress::ReadIpv6Text("2001:0:0:1:0:0:0:1"), "2001:0:0:1::1"},
        {"mapped IPv4", *IpAddress::ReadIpv6Text("::ffff:c000:20a"), "::ffff:192.0.2.10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.address.Text(), c.text);
    }
}

TEST(IpAddress, Ipv6TextIsOnlyABareLiteral)
{
    // ReadIpv6Text takes only a bare literal, so brackets, a zone suffix, a prefix length, nine
    // groups, a non-hex digit, triple colons, dotted IPv4 alone and names are all rejected, and
    // IsIpv6AddressText agrees on each.
    for (const char* text : {"1.2.3.4", "[::1]", "::1%lo", "1:2:3:4:5:6:7:8:9", "", "::g", ":::1", "::1/128",
                             "localhost"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(IpAddress::ReadIpv6Text(text).has_value());
        EXPECT_FALSE(IsIpv6AddressText(text));
    }
    // A dotted IPv4 tail is still accepted after an IPv6 prefix.
    EXPECT_TRUE(IsIpv6AddressText("::ffff:1.2.3.4"));
}

TEST(IpAddress, FamilyBytesAndSocketAddressAgree)
{
    const IpAddress ipv4 = IpAddress::FromIpv4(INADDR_LOOPBACK);
    EXPECT_EQ(ipv4.Family(), AddressFamily::IPv4);
    EXPECT_EQ(ipv4.Ipv4(), INADDR_LOOPBACK);
    sockaddr_storage storage{};
    // SocketAddress fills storage and returns the length of the structure used; port and address
    // are stored in network byte order, hence ntohs and ntohl.
    ASSERT_EQ(ipv4.SocketAddress(443, storage), sizeof(sockaddr_in));
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(storage);
    EXPECT_EQ(in4.sin_family, AF_INET);
    EXPECT_EQ(ntohs(in4.sin_port), 443);
    EXPECT_EQ(ntohl(in4.sin_addr.s_addr), INADDR_LOOPBACK);

    const IpAddress ipv6 = *IpAddress::ReadIpv6Text("2001:db8::7");
    EXPECT_EQ(ipv6.Family(), AddressFamily::IPv6);
    // Ipv4 reads 0 for an IPv6 address, yet the address still compares unequal to the default IPv4
    // zero.
    EXPECT_EQ(ipv6.Ipv4(), 0u);
    EXPECT_NE(ipv6, IpAddress());
    ASSERT_EQ(ipv6.SocketAddress(8443, storage), sizeof(sockaddr_in6));
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(storage);
    EXPECT_EQ(in6.sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(in6.sin6_port), 8443);
    // The bytes keep textual order: the first comes from the 2001 group, the last from the final
    // group 7.
    EXPECT_EQ(in6.sin6_addr.s6_addr[0], 0x20);
    EXPECT_EQ(in6.sin6_addr.s6_addr[15], 7);
}

// Only local names and literals: no test asks a name server.
TEST(Resolver, PrefersTheFirstIpv4AddressElseTakesIpv6)
{
    struct Case {
        const char* name;
        const char* text;
        AddressFamily family;
    };
    // Literals come back unchanged; localhost is expected as IPv4 loopback, which shows IPv4 is
    // chosen when available.
    const Case cases[] = {
        {"localhost", "127.0.0.1", AddressFamily::IPv4},
        {"127.0.0.1", "127.0.0.1", AddressFamily::IPv4},
        {"::1", "::1", AddressFamily::IPv6},
        {"2001:db8::1", "2001:db8::1", AddressFamily::IPv6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<IpAddress> address = ResolveHostName(c.name);
        ASSERT_TRUE(address.has_value());
        EXPECT_EQ(address->Text(), c.text);
        EXPECT_EQ(address->Family(), c.family);
    }
}
