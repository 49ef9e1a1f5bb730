#include "scan/TargetText.h"

#include "scan/Preamble.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <utility>

namespace {

constexpr int LowestPrefix = 16;
constexpr int HighestPrefix = 32;
constexpr int AddressBits = 32;
constexpr uint32_t HighestLastPart = 255;

// Refusal stores message and gives no block.
std::optional<TargetBlock> Refuse(std::string& message, std::string text)
{
    message = std::move(text);
    return std::nullopt;
}

bool IsDecimal(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// DecimalValue reads decimal digits, held at INT_MAX rather than wrapping.
int DecimalValue(const std::string& digits)
{
    long long value = 0;
    for (char c : digits)
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    return static_cast<int>(value);
}

// ReadTargetPort reads the port a target names: decimal, optionally signed, 1 to 65535.
std::optional<int> ReadTargetPort(const std::string& text, std::string& message)
{
    if (text.empty()) {
        message = "a port number must follow the colon";
        return std::nullopt;
    }
    const bool signedText = text.front() == '-' || text.front() == '+';
    const std::string digits = signedText ? text.substr(1) : text;
    if (!IsDecimal(digits)) {
        message = "port " + text + " is not a number";
        return std::nullopt;
    }
    const int value = text.front() == '-' ? -DecimalValue(digits) : DecimalValue(digits);
    if (!IsPortInRange(value)) {
        message = "port " + text + " is outside 1 to 65535";
        return std::nullopt;
    }
    return value;
}

// HasFourParts tells whether dotted text is written as A.B.C.D, so that its
// last part is the address's last byte.
bool HasFourParts(const std::string& text)
{
    return std::count(text.begin(), text.end(), '.') == 3;
}

TargetBlock AddressBlock(const IpAddress& address, int port, const TargetDefaults& defaults, uint32_t count = 1)
{
    TargetBlock block;
    block.first.address = address;
    block.first.port = port;
    block.first.serverName = defaults.serverName;
    block.first.starttls = defaults.starttls;
    block.count = count;
    return block;
}

// SplitAt returns the text before and after the first separator, which it holds.
std::pair<std::string, std::string> SplitAt(const std::string& text, char separator)
{
    const size_t at = text.find(separator);
    return {text.substr(0, at), text.substr(at + 1)};
}

// ReadBlock reads A.B.C.D/N: every address of the block, its base masked.
std::optional<TargetBlock> ReadBlock(const std::string& host, int port, const TargetDefaults& defaults,
                                     std::string& message)
{
    const auto [base, prefixText] = SplitAt(host, '/');
    uint32_t address = 0;
    if (!IsDottedAddressText(base) || !ConvertDottedAddress(base, address))
        return Refuse(message, "a block needs an IPv4 address before the /, as in 192.0.2.0/24");
    const int prefix = IsDecimal(prefixText) ? DecimalValue(prefixText) : -1;
    if (prefix < LowestPrefix || prefix > HighestPrefix)
        return Refuse(message, "a block needs a prefix length from 16 to 32");
    const uint32_t count = uint32_t{1} << (AddressBits - prefix);
    const uint32_t first = address & ~(count - 1);
    return AddressBlock(IpAddress::FromIpv4(first), port, defaults, count);
}

// ReadRange reads A.B.C.D-E: the last part from D to E.
std::optional<TargetBlock> ReadRange(const std::string& host, int port, const TargetDefaults& defaults,
                                     std::string& message)
{
    const auto [base, endText] = SplitAt(host, '-');
    uint32_t address = 0;
    if (!HasFourParts(base) || !ConvertDottedAddress(base, address))
        return Refuse(message, "a range needs a four-part IPv4 address before the -, as in 192.0.2.1-20");
    if (!IsDecimal(endText) || DecimalValue(endText) > static_cast<int>(HighestLastPart))
        return Refuse(message, "a range needs a last part from 0 to 255 after the -, as in 192.0.2.1-20");
    const uint32_t start = address & HighestLastPart;
    const uint32_t end = static_cast<uint32_t>(DecimalValue(endText));
    if (end < start)
        return Refuse(message, "the range ends before it starts");
    return AddressBlock(IpAddress::FromIpv4(address), port, defaults, end - start + 1);
}

// IsRangeText tells whether a host text is written as a range: digits and points
// with one '-'. Names with a '-' have letters, so they are still looked up.
bool IsRangeText(const std::string& host)
{
    return std::count(host.begin(), host.end(), '-') == 1
        && std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; });
}

// ReadHost reads the host part of a target under the host rules, or as a block or range.
std::optional<TargetBlock> ReadHost(const std::string& host, int port, const TargetDefaults& defaults,
                                    std::string& message)
{
    if (host.find('/') != std::string::npos)
        return ReadBlock(host, port, defaults, message);
    if (IsRangeText(host))
        return ReadRange(host, port, defaults, message);
    ScanTarget target;
    const HostTextError error = ReadHostText(host, target);
    if (error != HostTextError::None)
        return Refuse(message, HostTextErrorMessage(error));
    TargetBlock block = AddressBlock(target.address, port, defaults);
    // A name typed is the server name; an address takes the one given for all.
    if (!target.serverName.empty())
        block.first.serverName = target.serverName;
    return block;
}

// ReadBracketed reads [IPV6] and [IPV6]:PORT.
std::optional<TargetBlock> ReadBracketed(const std::string& text, const TargetDefaults& defaults,
                                         std::string& message)
{
    const size_t close = text.find(']');
    if (close == std::string::npos)
        return Refuse(message, "the [ of an IPv6 address needs its ], as in [::1]:443");
    const std::optional<IpAddress> address = IpAddress::ReadIpv6Text(text.substr(1, close - 1));
    if (!address)
        return Refuse(message, "the text in brackets is not an IPv6 address");
    const std::string rest = text.substr(close + 1);
    int port = defaults.port;
    if (!rest.empty()) {
        if (rest.front() != ':')
            return Refuse(message, "only :PORT may follow the ] of an IPv6 address, as in [::1]:443");
        const std::optional<int> given = ReadTargetPort(TrimBlanks(rest.substr(1)), message);
        if (!given)
            return std::nullopt;
        port = *given;
    }
    return AddressBlock(*address, port, defaults);
}

// ReadBareIpv6 reads an IPv6 literal without brackets, which can name no port.
std::optional<TargetBlock> ReadBareIpv6(const std::string& text, const TargetDefaults& defaults,
                                        std::string& message)
{
    if (const std::optional<IpAddress> address = IpAddress::ReadIpv6Text(text))
        return AddressBlock(*address, defaults.port, defaults);
    if (text.find('/') != std::string::npos)
        return Refuse(message, "only IPv4 blocks can be scanned, as in 192.0.2.0/24");
    const size_t lastColon = text.rfind(':');
    if (IsIpv6AddressText(text.substr(0, lastColon)))
        return Refuse(message, "an IPv6 address with a port needs brackets, as in [::1]:443");
    return Refuse(message, "the text is not a valid IPv6 address");
}

// Schemes of servers that speak TLS from the first byte, with their ports.
struct ImplicitTlsScheme {
    std::string_view name;
    int port;
};
constexpr std::array<ImplicitTlsScheme, 6> ImplicitTlsSchemes = {{
    {"https", 443}, {"smtps", 465}, {"imaps", 993}, {"pop3s", 995}, {"ldaps", 636}, {"ftps", 990}}};

// SchemeDefaults applies a URL scheme to defaults: a STARTTLS protocol names its
// preamble and first port, an implicit-TLS scheme its port and no preamble.
bool SchemeDefaults(std::string_view scheme, TargetDefaults& defaults)
{
    if (const Preamble* protocol = PreambleNamed(scheme)) {
        defaults.port = protocol->ports.front();
        defaults.starttls = {StartTlsChoice::Protocol, protocol};
        return true;
    }
    for (const ImplicitTlsScheme& known : ImplicitTlsSchemes) {
        if (known.name == scheme) {
            defaults.port = known.port;
            defaults.starttls = {StartTlsChoice::None, nullptr};
            return true;
        }
    }
    return false;
}

std::optional<TargetBlock> ReadPlainTarget(const std::string& target, const TargetDefaults& defaults,
                                           std::string& message)
{
    if (target.empty())
        return Refuse(message, HostTextErrorMessage(HostTextError::Empty));
    if (target.front() == '[')
        return ReadBracketed(target, defaults, message);
    const size_t colons = static_cast<size_t>(std::count(target.begin(), target.end(), ':'));
    if (colons >= 2)
        return ReadBareIpv6(target, defaults, message);
    if (colons == 0)
        return ReadHost(target, defaults.port, defaults, message);
    const size_t colon = target.find(':');
    const std::optional<int> port = ReadTargetPort(TrimBlanks(target.substr(colon + 1)), message);
    if (!port)
        return std::nullopt;
    return ReadHost(target.substr(0, colon), *port, defaults, message);
}

// ReadUrl reads SCHEME://TARGET[/PATH].
std::optional<TargetBlock> ReadUrl(const std::string& text, size_t separator, TargetDefaults defaults,
                                   std::string& message)
{
    std::string scheme = text.substr(0, separator);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!SchemeDefaults(scheme, defaults))
        return Refuse(message, "unknown scheme " + scheme + "://; known are https, smtps, imaps, pop3s, ldaps, ftps"
                                   " and the --starttls protocols");
    const std::string rest = text.substr(separator + 3);
    return ReadPlainTarget(TrimBlanks(rest.substr(0, rest.find('/'))), defaults, message);
}

} // namespace

ScanTarget TargetBlock::At(uint32_t index) const
{
    if (index == 0)
        return first;
    ScanTarget target = first;
    target.address = IpAddress::FromIpv4(first.address.Ipv4() + index);
    return target;
}

std::optional<TargetBlock> ReadTargetText(const std::string& text, const TargetDefaults& defaults,
                                          std::string& message)
{
    const std::string target = TrimBlanks(text);
    const size_t separator = target.find("://");
    if (separator != std::string::npos)
        return ReadUrl(target, separator, defaults, message);
    return ReadPlainTarget(target, defaults, message);
}
