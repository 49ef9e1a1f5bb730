#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t ProbeReplyCapacity = 10000;
inline constexpr size_t MinimumFirstReply = 90;
inline constexpr size_t MaximumServerHelloLength = 191;

// Where the first certificate of a reply lies, or why it cannot be found.
struct CertificateLocation {
    int status = 0;    // a ProbeStatus: ProbeOk, or the code that ends the probe
    size_t offset = 0; // on ProbeOk: where the certificate's DER bytes begin
    size_t length = 0; // on ProbeOk: the certificate's stated length
};

// LocateFirstCertificate reads the ServerHello and Certificate headers of the
// first receive (received bytes of reply) and finds the first certificate. It
// reads no byte at or beyond received. On ProbeOk the certificate may still be
// incomplete: offset + length can exceed received.
CertificateLocation LocateFirstCertificate(const uint8_t* reply, size_t received, size_t capacity);
