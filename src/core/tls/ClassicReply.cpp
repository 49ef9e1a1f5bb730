#include "tls/ClassicReply.h"

#include "scan/ProbeStatus.h"

namespace {

constexpr uint8_t HandshakeRecord = 22;
constexpr uint8_t ServerHelloMessage = 2;
constexpr uint8_t CertificateMessage = 11;
constexpr size_t RecordHeaderSize = 5;
constexpr size_t HandshakeHeaderSize = 4;
// From the Certificate message's type byte to the first certificate's bytes:
// type, message length, certificate_list length, certificate length.
constexpr size_t CertificateHeaderSize = 10;

size_t BigEndian16(const uint8_t* bytes)
{
    return static_cast<size_t>(bytes[0]) << 8 | bytes[1];
}

bool OpensWithServerHello(const uint8_t* reply, size_t received)
{
    return received > RecordHeaderSize && reply[0] == HandshakeRecord && reply[RecordHeaderSize] == ServerHelloMessage;
}

} // namespace

CertificateLocation LocateClassicCertificate(const uint8_t* reply, size_t received, size_t capacity)
{
    if (received < ClassicReplyMinimum)
        return {ProbeReplyTooShort};
    if (!OpensWithServerHello(reply, received))
        return {ProbeNotServerHello};
    // Only the low 16 bits of the 24-bit ServerHello length are read.
    const size_t serverHelloLength = BigEndian16(reply + 7);
    if (serverHelloLength > ClassicServerHelloMaximum)
        return {ProbeNoCertificate};
    const size_t behindServerHello = RecordHeaderSize + HandshakeHeaderSize + serverHelloLength;
    if (behindServerHello >= received)
        return {ProbeNoCertificate};
    size_t certificateMessage = behindServerHello;
    if (reply[behindServerHello] == HandshakeRecord) {
        certificateMessage = behindServerHello + RecordHeaderSize;
        if (certificateMessage >= received || reply[certificateMessage] != CertificateMessage)
            return {ProbeNoCertificate};
    } else if (reply[behindServerHello] != CertificateMessage) {
        return {ProbeNoCertificate};
    }
    // A first receive that ends inside the Certificate headers, before the first
    // certificate's length is complete, cannot be read without bytes that never
    // arrived; the probe ends there as an incomplete certificate and receives no more.
    const size_t certificateStart = certificateMessage + CertificateHeaderSize;
    if (certificateStart > received)
        return {ProbeCertificateIncomplete};
    // Only the low 16 bits of the 24-bit certificate length are read.
    const size_t certificateLength = BigEndian16(reply + certificateStart - 2);
    if (certificateLength > capacity)
        return {ProbeCertificateTooLarge};
    return {ProbeOk, certificateStart, certificateLength};
}

std::optional<ServerHello> ReadClassicServerHello(const uint8_t* reply, size_t received)
{
    const size_t bodyStart = RecordHeaderSize + HandshakeHeaderSize;
    if (received < bodyStart || !OpensWithServerHello(reply, received))
        return std::nullopt;
    // All 24 bits of the length count here: the body must lie whole within what arrived.
    const size_t bodyLength = static_cast<size_t>(reply[6]) << 16 | BigEndian16(reply + 7);
    ServerHello hello;
    if (bodyLength > received - bodyStart || !ParseServerHello({reply + bodyStart, bodyLength}, hello))
        return std::nullopt;
    return hello;
}
