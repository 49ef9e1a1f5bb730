/*
 * Turns the texts of the host and port fields into the address, server name and port of a
 * ScanTarget. Host text is trimmed and tried first as dotted IPv4 text, then as an IPv6 literal,
 * and is looked up as a name only when both fail; only a looked-up name is kept as the server
 * name. Port text is read as a signed decimal prefix held within int, and ReadCheckedPortText adds
 * the 1 to 65535 range check on top of ReadPortText.
 */
#include "scan/HostRules.h"

#include "net/Resolver.h"

#include <arpa/inet.h>
#include <cctype>
#include <climits>
#include <netinet/in.h>

namespace {

constexpr size_t MaximumDottedText = 15;
constexpr size_t MaximumPortText = 499;
constexpr int DefaultPort = 443;
constexpr int LowestPort = 1;
constexpr int HighestPort = 65535;

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string TrimBlanks(const std::string& text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && IsBlank(text[first]))
        ++first;
    while (end > first && IsBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

// Only the characters are checked, not how they are arranged, so text such as "1..2" is taken as
// an address and gives InvalidAddress if ConvertDottedAddress refuses it, rather than being looked
// up.
bool IsDottedAddressText(const std::string& text)
{
    if (text.size() > MaximumDottedText)
        return false;
    for (char c : text) {
        if (!IsDigit(c) && c != '.')
            return false;
    }
    return true;
}

bool ConvertDottedAddress(const std::string& text, uint32_t& address)
{
    in_addr converted{};
    if (inet_aton(text.c_str(), &converted) == 0 || converted.s_addr == INADDR_NONE)
        return false;
    address = ntohl(converted.s_addr);
    return true;
}

HostTextError ReadHostText(const std::string& hostText, ScanTarget& target)
{
    // Trimming first makes blank-only text count as Empty.
    const std::string host = TrimBlanks(hostText);
    if (host.empty())
        return HostTextError::Empty;
    if (IsDottedAddressText(host)) {
        uint32_t address = 0;
        if (!ConvertDottedAddress(host, address))
            return HostTextError::InvalidAddress;
        target.address = IpAddress::FromIpv4(address);
        // The target may still hold the name from an earlier read, so it is cleared.
        target.serverName.clear();
        return HostTextError::None;
    }
    // An address literal is no server name, so it is not sent as one.
    if (const std::optional<IpAddress> literal = IpAddress::ReadIpv6Text(host)) {
        target.address = *literal;
        target.serverName.clear();
        return HostTextError::None;
    }
    const std::optional<IpAddress> resolved = ResolveHostName(host);
    if (!resolved)
        return HostTextError::LookupFailed;
    target.address = *resolved;
    target.serverName = host;
    return HostTextError::None;
}

const char* HostTextErrorMessage(HostTextError error)
{
    switch (error) {
    case HostTextError::None:
        return "";
    case HostTextError::Empty:
        return "Specify valid Host Name or IP address for the host";
    case HostTextError::InvalidAddress:
        return "Invalid IP address is specified.Please enter the valid hostname or IP address.";
    case HostTextError::LookupFailed:
        return "Failed to find the IP adddress for the specified hostname.\n\n"
               "Make sure you have specified valid hostname.";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

int ReadPortText(const std::string& portText)
{
    const std::string text = portText.substr(0, MaximumPortText);
    size_t at = 0;
    // One sign is taken after leading blanks, and reading stops at the first non-digit: "80abc"
    // gives 80, and "abc" reads as 0 and so gives 443.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // Values beyond an int are held at its limits rather than wrapping.
    long long value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        // Once value passes INT_MAX further digits are dropped, so at most one more digit is added
        // and long long cannot overflow; "-99999999999" ends as INT_MIN.
        if (value <= INT_MAX)
            value = value * 10 + (text[at] - '0');
    }
    if (negative)
        value = -value;
    const int port = static_cast<int>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
    // "", "0" and "-0" all give 443; negative and large values are returned as they are, for
    // IsPortInRange to refuse.
    return port == 0 ? DefaultPort : port;
}

bool IsPortInRange(int port)
{
    return port >= LowestPort && port <= HighestPort;
}

std::optional<int> ReadCheckedPortText(const std::string& portText)
{
    const int port = ReadPortText(portText);
    if (!IsPortInRange(port))
        return std::nullopt;
    return port;
}
