/*
 * Finds the certificates in a Certificate message body that may not have fully arrived. The
 * context, list length and leaf are checked strictly, and they decide the kind of outcome. The
 * reader, placed behind the leaf, then passes to SearchLaterCertificates, which adds further
 * entries to the same vector. Every span points into body.
 */
#include "tls/CertificateList.h"

#include "tls/ByteReader.h"

#include <algorithm>

namespace {

// SearchLaterCertificates reads the entries behind the leaf up to end, the
// nearer of the list's end and the size limit; reader stands behind the leaf's DER.
CertificateSearch SearchLaterCertificates(ByteReader& reader, size_t end, bool withExtensions,
                                          std::vector<std::span<const uint8_t>>& certificates)
{
    // Each pass reads one entry. The TLS 1.3 form first skips the extensions of the entry before,
    // so the first pass reads the leaf's extensions. A field reaching past end stops the list as
    // Found; a field inside end whose bytes are missing gives Partial.
    for (;;) {
        if (certificates.size() == MaxChainCertificates) {
            return CertificateSearch::Found;
        }
        if (withExtensions) {
            uint16_t extensionsLength = 0;
            std::span<const uint8_t> extensions;
            if (reader.Offset() + 2 > end) {
                return CertificateSearch::Found;
            }
            if (!reader.ReadU16(extensionsLength)) {
                return CertificateSearch::Partial;
            }
            if (reader.Offset() + extensionsLength > end) {
                return CertificateSearch::Found;
            }
            if (!reader.ReadBytes(extensionsLength, extensions)) {
                return CertificateSearch::Partial;
            }
        }
        uint32_t certificateLength = 0;
        std::span<const uint8_t> certificate;
        if (reader.Offset() + 3 > end) {
            return CertificateSearch::Found;
        }
        if (!reader.ReadU24(certificateLength)) {
            return CertificateSearch::Partial;
        }
        // A zero-length later entry ends the list here rather than failing.
        if (certificateLength == 0 || reader.Offset() + certificateLength > end) {
            return CertificateSearch::Found;
        }
        if (!reader.ReadBytes(certificateLength, certificate)) {
            return CertificateSearch::Partial;
        }
        certificates.push_back(certificate);
    }
}

} // namespace

CertificateSearch SearchCertificateList(std::span<const uint8_t> body, uint32_t bodyLength, bool withRequestContext,
                                        size_t capacity, std::vector<std::span<const uint8_t>>& certificates)
{
    certificates.clear();
    ByteReader reader(body);
    if (withRequestContext) {
        std::span<const uint8_t> context;
        if (!reader.ReadVector8(context)) {
            return CertificateSearch::NeedMore;
        }
    }
    uint32_t listLength = 0;
    if (!reader.ReadU24(listLength)) {
        return CertificateSearch::NeedMore;
    }
    // listEnd counts from body's start and is checked against the stated bodyLength, not the bytes
    // received, so a list too long for its message fails early.
    const size_t listEnd = reader.Offset() + listLength;
    if (listEnd > bodyLength) {
        return CertificateSearch::Malformed;
    }
    if (listLength == 0) {
        return CertificateSearch::None;
    }
    uint32_t certificateLength = 0;
    if (!reader.ReadU24(certificateLength)) {
        return CertificateSearch::NeedMore;
    }
    // Checked before the fit in the list, so an oversized leaf reports TooLarge.
    if (certificateLength > capacity) {
        return CertificateSearch::TooLarge;
    }
    // The leaf's 3-byte length and DER must fit in the list: with listLength 100, a length of 98
    // needs 101 bytes and is Malformed.
    if (certificateLength == 0 || 3 + certificateLength > listLength) {
        return CertificateSearch::Malformed;
    }
    std::span<const uint8_t> leaf;
    if (!reader.ReadBytes(certificateLength, leaf)) {
        return CertificateSearch::NeedMore;
    }
    certificates.push_back(leaf);
    // The limit counts context and list header too: after an empty context, a listLength of 70000
    // gives listEnd 70004, cut to 65536.
    return SearchLaterCertificates(reader, std::min(listEnd, MaxCertificateListBytes), withRequestContext,
                                   certificates);
}
