#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class CertificateSearch {
    Found,     // the first certificate is complete
    NeedMore,  // it has not fully arrived yet
    TooLarge,  // it is longer than the caller's buffer
    None,      // the message lists no certificate
    Malformed  // the lengths do not hold together
};

// SearchFirstCertificate finds the first certificate of a Certificate message
// whose body may not have fully arrived yet. body holds the bytes received so far
// of a body that is bodyLength bytes long; withRequestContext is set for the
// TLS 1.3 form, which opens with a request context. On Found, certificate is the
// DER inside body.
CertificateSearch SearchFirstCertificate(std::span<const uint8_t> body, uint32_t bodyLength,
                                         bool withRequestContext, size_t capacity,
                                         std::span<const uint8_t>& certificate);
