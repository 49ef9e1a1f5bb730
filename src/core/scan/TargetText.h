#pragma once

#include "scan/HostRules.h"

#include <cstdint>
#include <optional>
#include <string>

// What a target text leaves open: the port of targets that name none and the
// server name sent to targets given by address.
struct TargetDefaults {
    int port = 443;
    std::string serverName; // empty: none
    StartTlsChoice starttls; // of targets that name no scheme
};

// TargetBlock is what one target text names: one address and port, or a run of
// consecutive IPv4 addresses on one port (an A.B.C.D/N block or an A.B.C.D-E range).
struct TargetBlock {
    ScanTarget first;
    uint32_t count = 1;

    // At returns the index-th target of the block (index below count).
    ScanTarget At(uint32_t index) const;
};

// ReadTargetText reads one target text: HOST_TEXT under the host rules, HOST:PORT,
// [IPV6]:PORT, a bare IPv6 literal, A.B.C.D/N (N from 16 to 32) or A.B.C.D-E,
// each optionally as a URL, SCHEME://TARGET[/PATH], whose scheme (a STARTTLS
// protocol such as smtp, or https, smtps, imaps, pop3s, ldaps, ftps for TLS from
// the start) gives the default port and the StartTlsChoice; the path is ignored.
// Names are looked up here. On refusal it stores the message that names the fault.
std::optional<TargetBlock> ReadTargetText(const std::string& text, const TargetDefaults& defaults,
                                          std::string& message);
