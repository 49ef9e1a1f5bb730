#pragma once

#include <cstdint>
#include <string>

// What the user asked to scan, after the host and port rules.
struct ScanTarget {
    uint32_t address = 0;   // IPv4 address in host byte order
    int port = 443;         // as read from the port text; not range-checked
    std::string serverName; // the trimmed host text when it was looked up as a name, else empty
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
// ResolveHostAddress looks a name up and stores its first IPv4 address.
bool ResolveHostAddress(const std::string& hostName, uint32_t& address);
// ReadHostText applies the host rules to the text of the host field.
HostTextError ReadHostText(const std::string& hostText, ScanTarget& target);
// HostTextErrorMessage returns the message box text of an input error.
const char* HostTextErrorMessage(HostTextError error);
// ReadPortText takes the decimal value of a port text, of which only the first
// 499 bytes count; no number, or 0, gives 443.
int ReadPortText(const std::string& portText);
// FormatDottedAddress forms "%d.%d.%d.%d", most significant byte first.
std::string FormatDottedAddress(uint32_t address);
