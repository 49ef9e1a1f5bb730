#pragma once

#include "scan/HostRules.h"

#include <cstdint>
#include <netinet/in.h>

// LoopbackAddress returns 127.0.0.1 with port, ready for bind or connect.
sockaddr_in LoopbackAddress(uint16_t port);

// ListenOnLoopback opens a TCP socket listening with backlog on a free port of
// 127.0.0.1 and returns its descriptor and port; throws, naming owner, when
// the system refuses.
int ListenOnLoopback(int backlog, const char* owner, uint16_t& port);

// Ipv6LoopbackAddress returns ::1 with port, ready for bind or connect.
sockaddr_in6 Ipv6LoopbackAddress(uint16_t port);

// ListenOnIpv6Loopback opens a TCP socket listening on a free port of ::1 and
// returns its descriptor and port; -1 when the machine has no ::1.
int ListenOnIpv6Loopback(uint16_t& port);
// HasIpv6Loopback tells whether this machine can listen on ::1.
bool HasIpv6Loopback();

// LoopbackTarget is a scan of 127.0.0.1 at port, typed as an address.
ScanTarget LoopbackTarget(int port);
