#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The most of a Certificate message that is read: certificates beyond the first
// MaxCertificateListBytes of its body, or past the MaxChainCertificates-th, are cut.
inline constexpr size_t MaxChainCertificates = 16;
inline constexpr size_t MaxCertificateListBytes = 64 * 1024;

enum class CertificateSearch {
    Found,     // the leaf and every later certificate within the limits are complete
    Partial,   // the leaf is complete; later certificates have not all arrived yet
    NeedMore,  // the leaf has not fully arrived yet
    TooLarge,  // the leaf is longer than the caller's buffer
    None,      // the message lists no certificate
    Malformed  // the lengths around the leaf do not hold together
};

// SearchCertificateList finds the certificates of a Certificate message whose
// body may not have fully arrived yet. body holds the bytes received so far of a
// body that is bodyLength bytes long; withRequestContext is set for the TLS 1.3
// form, which opens with a request context and follows each certificate with
// extensions. The leaf alone decides the outcome's kind; a later entry whose
// lengths do not hold together ends the list there. On Found and Partial,
// certificates holds the DER of each whole certificate inside body, leaf first.
CertificateSearch SearchCertificateList(std::span<const uint8_t> body, uint32_t bodyLength, bool withRequestContext,
                                        size_t capacity, std::vector<std::span<const uint8_t>>& certificates);
