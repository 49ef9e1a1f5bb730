#pragma once

#include "net/IpAddress.h"
#include "scan/StartTlsChoice.h"

#include <cstdint>
#include <optional>
#include <string>

// What the user asked to scan, after the host and port rules.
struct ScanTarget {
    IpAddress address;
    int port = 443;         // as read from the port text; not range-checked
    std::string serverName; // the trimmed host text when it was looked up as a name, else empty
    StartTlsChoice starttls; // how the connection reaches TLS
};

enum class HostTextError { None, Empty, InvalidAddress, LookupFailed };

// TrimBlanks returns text without white space at either end.
std::string TrimBlanks(const std::string& text);
// IsDottedAddressText tells whether a host text is read as a dotted IPv4 address
// rather than looked up as a name.
bool IsDottedAddressText(const std::string& text);
// ConvertDottedAddress reads dotted text as inet_addr does (one to four parts,
// octal and hex parts); fails for text it refuses and for 255.255.255.255.
bool ConvertDottedAddress(const std::string& text, uint32_t& address);
// ReadHostText applies the host rules to the text of the host field: dotted
// text and IPv6 literals are addresses, any other text is looked up as a name.
HostTextError ReadHostText(const std::string& hostText, ScanTarget& target);
// HostTextErrorMessage returns the message box text of an input error.
const char* HostTextErrorMessage(HostTextError error);
// ReadPortText takes the decimal value of a port text, of which only the first
// 499 bytes count; no number, or 0, gives 443.
int ReadPortText(const std::string& portText);
// IsPortInRange tells whether a port can be connected to: 1 to 65535.
bool IsPortInRange(int port);
// PortRangeMessage is the message box text of a port outside 1 to 65535.
inline constexpr const char* PortRangeMessage = "The port must be a number from 1 to 65535.";
// ReadCheckedPortText reads a port text as ReadPortText does and refuses a
// value outside 1 to 65535, which would otherwise wrap to another port.
std::optional<int> ReadCheckedPortText(const std::string& portText);
