#pragma once

#include "net/TcpSocket.h"
#include "scan/HostRules.h"

#include <cstddef>
#include <cstdint>
#include <span>

class ProbeSocket;
struct Preamble;

// ExchangeHello connects the socket to the target, runs the preamble its
// StartTlsChoice calls for, sends hello and makes the first receive of the
// reply into reply (received 0: the peer closed), all under deadline. Under auto,
// a port of the preamble table gets that preamble; on any other port but an
// implicit-TLS one the hello goes out at once, so a TLS server costs nothing, and
// a server that greets in plain text instead (MatchGreeting) is connected to
// again and gets its greeting's preamble. protocol tells the preamble that ran.
// Returns ProbeOk or the code of the failure.
int ExchangeHello(ProbeSocket& socket, const ScanTarget& target, std::span<const uint8_t> hello,
                  std::span<uint8_t> reply, size_t& received, Deadline deadline, const Preamble*& protocol);
