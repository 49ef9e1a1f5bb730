#pragma once

#include "net/TcpSocket.h"
#include "scan/PreambleReplies.h"
#include "scan/StartTlsChoice.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ProbeSocket;
struct ScanTarget;

// One exchange of a preamble: what the client sends (nothing when the server
// speaks first) and how the reply is judged (nullptr: no reply is awaited, the
// TLS hello follows at once).
struct PreambleStep {
    std::string_view send;
    ReplyReader read = nullptr;
    // compose, when given, makes the bytes to send for the target's host name instead.
    std::string (*compose)(const std::string& host) = nullptr;
};

// Preamble is one protocol that starts in plain text and switches to TLS on
// request: its name, the ports that select it under auto, and its exchanges.
struct Preamble {
    const char* name;
    std::span<const int> ports;
    std::span<const PreambleStep> steps;
};

// Preambles lists every protocol, one row each.
std::span<const Preamble> Preambles();
// PreambleNamed finds a row by its name; nullptr when none has it.
const Preamble* PreambleNamed(std::string_view name);
// PreambleForPort is the row a port selects under auto; nullptr for ports that
// select none.
const Preamble* PreambleForPort(int port);
// IsImplicitTlsPort tells whether a port speaks TLS from its first byte, so auto
// never looks for a greeting there.
bool IsImplicitTlsPort(int port);

// What the first bytes of a connection, received after the TLS hello was sent
// at once, say about the server.
struct GreetingMatch {
    enum Kind { NotGreeting, NeedMore, Greeting } kind = NotGreeting;
    const Preamble* protocol = nullptr; // when kind is Greeting
};

// MatchGreeting reads the first bytes a server sent: a TLS record is no
// greeting; "220 " (FTP when the line names it, else SMTP), "* OK", "+OK" and
// "<?xml" are. It reads only within bytes.
GreetingMatch MatchGreeting(std::span<const uint8_t> bytes);

// PreambleHost is the name a preamble gives the server: the target's server
// name, else its address.
std::string PreambleHost(const ScanTarget& target);

// RunPreamble runs the protocol's exchanges on a connected socket, each reply
// read into a bounded buffer under deadline: ProbeOk when the server waits for
// the TLS hello, else the code of the failure (ProbeStartTls* for a reply that
// refuses, lacks STARTTLS or cannot be read; the socket's codes otherwise).
int RunPreamble(ProbeSocket& socket, const Preamble& protocol, const std::string& host, Deadline deadline);
