#pragma once

#include "tls/ServerHello.h"

#include <cstddef>
#include <cstdint>
#include <optional>

inline constexpr size_t ClassicReplyCapacity = 10000;
inline constexpr size_t ClassicReplyMinimum = 90;
inline constexpr size_t ClassicServerHelloMaximum = 191;

// Where the first certificate of a reply lies, or why it cannot be found.
struct CertificateLocation {
    int status = 0;    // a ProbeStatus: ProbeOk, or the code that ends the probe
    size_t offset = 0; // on ProbeOk: where the certificate's DER bytes begin
    size_t length = 0; // on ProbeOk: the certificate's stated length
};

// LocateClassicCertificate reads the ServerHello and Certificate headers of the
// first receive (received bytes of reply) and finds the first certificate. It
// reads no byte at or beyond received. On ProbeOk the certificate may still be
// incomplete: offset + length can exceed received.
CertificateLocation LocateClassicCertificate(const uint8_t* reply, size_t received, size_t capacity);

// ReadClassicServerHello reads the ServerHello that opens reply when the whole
// message lies within the received bytes and holds together; nothing otherwise.
std::optional<ServerHello> ReadClassicServerHello(const uint8_t* reply, size_t received);
