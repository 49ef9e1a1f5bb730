/*
 * Pins the rules the scan applies to typed host and port text. It covers which text counts as a
 * dotted address, how host text becomes an address or one of three input errors, the message each
 * error shows, and how port text becomes a number with 443 used when none is read. Each test runs
 * a table of cases under SCOPED_TRACE, so a failure names the text that broke it.
 */
#include "scan/HostRules.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

// Packs four octets high byte first into the 32-bit value FromIpv4 takes, so Address(127, 0, 0, 1)
// gives 0x7F000001.
IpAddress Address(int a, int b, int c, int d)
{
    return IpAddress::FromIpv4(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16
                               | static_cast<uint32_t>(c) << 8 | static_cast<uint32_t>(d));
}

IpAddress Ipv6Loopback()
{
    // The IPv6 loopback ::1 is fifteen zero bytes followed by a single 1.
    std::array<uint8_t, 16> bytes{};
    bytes[15] = 1;
    return IpAddress::FromIpv6(bytes);
}

} // namespace

TEST(HostRules, DottedFormIsUpToFifteenDigitsAndPoints)
{
    struct Case {
        const char* text;
        bool dotted;
    };
    // Only the characters are checked, not their meaning. "1.2.3.4.5" and fifteen bare digits
    // count as dotted, while a sixteenth digit, any letter, a leading space or an "x" make the
    // text something else.
    const Case cases[] = {
        {"192.0.2.10", true},          {"1234", true},
        {"255.255.255.255", true},     {"1.2.3.4.5", true},
        {"123456789012345", true},     {"1234567890123456", false},
        {"192.0.2.1a", false},         {"localhost", false},
        {" 192.0.2.1", false},         {"0x7f.1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDottedAddressText(c.text), c.dotted);
    }
}

// Only dotted text and "localhost" go through here: no test asks a name server.
TEST(HostRules, HostTextGivesAnAddressOrAnInputError)
{
    struct Case {
        const char* text;
        HostTextError error;
        IpAddress address;
        const char* serverName;
    };
    const Case cases[] = {
        {"127.0.0.1", HostTextError::None, Address(127, 0, 0, 1), ""},
        {"127.1", HostTextError::None, Address(127, 0, 0, 1), ""},
        {"0177.0.0.1", HostTextError::None, Address(127, 0, 0, 1), ""},
        {"10.1", HostTextError::None, Address(10, 0, 0, 1), ""},
        {"010.0.0.1", HostTextError::None, Address(8, 0, 0, 1), ""},
        {"1234", HostTextError::None, Address(0, 0, 4, 210), ""},
        {"0.0.0.0", HostTextError::None, Address(0, 0, 0, 0), ""},
        {"255.255.255.254", HostTextError::None, Address(255, 255, 255, 254), ""},
        {" \t192.0.2.10 \r\n", HostTextError::None, Address(192, 0, 2, 10), ""},
        {"localhost", HostTextError::None, Address(127, 0, 0, 1), "localhost"},
        {"  localhost ", HostTextError::None, Address(127, 0, 0, 1), "localhost"},
        {"::1", HostTextError::None, Ipv6Loopback(), ""},
        {" 0:0:0:0:0:0:0:1 ", HostTextError::None, Ipv6Loopback(), ""},
        {"255.255.255.255", HostTextError::InvalidAddress, {}, ""},
        {"4294967295", HostTextError::InvalidAddress, {}, ""},
        {"4294967296", HostTextError::InvalidAddress, {}, ""},
        {"1.2.3.4.5", HostTextError::InvalidAddress, {}, ""},
        {"192.0.2.300", HostTextError::InvalidAddress, {}, ""},
        {"08.1.1.1", HostTextError::InvalidAddress, {}, ""},
        {".", HostTextError::InvalidAddress, {}, ""},
        {"", HostTextError::Empty, {}, ""},
        {" \t\r\n ", HostTextError::Empty, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScanTarget target;
        EXPECT_EQ(ReadHostText(c.text, target), c.error);
        // The address and server name are checked only on success, since a failed read promises
        // nothing about what target holds.
        if (c.error == HostTextError::None) {
            EXPECT_EQ(target.address, c.address);
            EXPECT_EQ(target.serverName, c.serverName);
        }
    }
}

TEST(HostRules, EachInputErrorHasItsMessage)
{
    EXPECT_STREQ(HostTextErrorMessage(HostTextError::Empty), "Specify valid Host Name or IP address for the host");
    EXPECT_STREQ(HostTextErrorMessage(HostTextError::InvalidAddress),
                 "Invalid IP address is specified.Please enter the valid hostname or IP address.");
    EXPECT_STREQ(HostTextErrorMessage(HostTextError::LookupFailed),
                 "Failed to find the IP adddress for the specified hostname.\n\n"
                 "Make sure you have specified valid hostname.");
}

TEST(HostRules, PortTextIsReadAsADecimalNumberWith443ForNone)
{
    struct Case {
        std::string text;
        int port;
    };
    // Leading whitespace and one sign are accepted, digits stop at the first non-digit, and
    // overflow clamps to INT_MAX or INT_MIN. A result of 0, or no digit at all, gives 443. Only
    // the first 499 characters are read, so 498 spaces and "12" yield 1, while 499 spaces leave no
    // digit and give 443.
    const Case cases[] = {
        {"", 443},
        {"abc", 443},
        {"0", 443},
        {"000", 443},
        {"636", 636},
        {"636x", 636},
        {"70000", 70000},
        {"  \t8443", 8443},
        {"+8443", 8443},
        {"-1", -1},
        {"- 1", 443},
        {"6 36", 6},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {std::string(498, ' ') + "12", 1},
        {std::string(499, ' ') + "12", 443},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadPortText(c.text), c.port);
    }
}

// Only 1 to 65535 reach a connection; the window refuses the rest rather than
// letting them wrap to another port.
TEST(HostRules, CheckedPortTextRefusesPortsOutside1To65535)
{
    struct Case {
        const char* text;
        std::optional<int> port;
    };
    // Empty and zero text still mean 443. Every value outside the range gives no port, whether it
    // is negative, above 65535 or clamped from overflow.
    const Case cases[] = {
        {"", 443},        {"0", 443},           {"1", 1},
        {"65535", 65535}, {"65536", std::nullopt}, {"70000", std::nullopt},
        {"-1", std::nullopt}, {"-5", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCheckedPortText(c.text), c.port);
    }
}
