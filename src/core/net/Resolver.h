#pragma once

#include "net/IpAddress.h"

#include <optional>
#include <string>

// ResolveHostName looks a name up with getaddrinfo and returns its first IPv4
// address, else its first IPv6 one; nothing when the lookup fails.
std::optional<IpAddress> ResolveHostName(const std::string& hostName);
