/*
 * Finds only the leaf of a Certificate message that may not have fully arrived. It runs the same
 * checks, in the same order, as the leaf part of SearchCertificateList and returns the leaf as a
 * span into body.
 */
#include "tls/FirstCertificate.h"

#include "tls/ByteReader.h"

CertificateSearch SearchFirstCertificate(std::span<const uint8_t> body, uint32_t bodyLength,
                                         bool withRequestContext, size_t capacity,
                                         std::span<const uint8_t>& certificate)
{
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
    // Checked against the stated bodyLength, not the bytes received, so an overlong list fails
    // before it arrives.
    if (reader.Offset() + listLength > bodyLength) {
        return CertificateSearch::Malformed;
    }
    if (listLength == 0) {
        return CertificateSearch::None;
    }
    uint32_t certificateLength = 0;
    if (!reader.ReadU24(certificateLength)) {
        return CertificateSearch::NeedMore;
    }
    if (certificateLength > capacity) {
        return CertificateSearch::TooLarge;
    }
    // With listLength 100, a length of 98 needs 101 bytes and is Malformed.
    if (certificateLength == 0 || 3 + certificateLength > listLength) {
        return CertificateSearch::Malformed;
    }
    if (!reader.ReadBytes(certificateLength, certificate)) {
        return CertificateSearch::NeedMore;
    }
    return CertificateSearch::Found;
}
