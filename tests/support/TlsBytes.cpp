/*
 * Byte builders for hand-made TLS messages. Concatenation and big-endian integers underlie record
 * and handshake framing, on which the ServerHello and Certificate builders stack. Some builders
 * take a stated length apart from the real one, and a record splitter lets tests feed odd or
 * fragmented input.
 */
#include "support/TlsBytes.h"

#include <algorithm>

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

Bytes BigEndian(uint32_t value, int size)
{
    Bytes bytes;
    // Writes the low size bytes, most significant first: BigEndian(0x0102, 3) gives 00 01 02, and
    // a size of 0 gives nothing.
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

Bytes TlsRecord(uint8_t contentType, const Bytes& payload, uint16_t version)
{
    return Concat({{contentType}, BigEndian(version, 2), BigEndian(static_cast<uint32_t>(payload.size()), 2), payload});
}

Bytes TlsHandshake(uint8_t messageType, const Bytes& body)
{
    return Concat({{messageType}, BigEndian(static_cast<uint32_t>(body.size()), 3), body});
}

Bytes Filler(size_t count, uint8_t value)
{
    return Bytes(count, value);
}

Bytes ServerHelloMessage(size_t bodyLength)
{
    return TlsHandshake(2, Filler(bodyLength, 0x5E));
}

Bytes CertificateMessage(const Bytes& certificate, uint32_t statedLength)
{
    // The certificate's stated length is used as given and may differ from its size, while the
    // outer list length counts the real entry.
    const Bytes entry = Concat({BigEndian(statedLength, 3), certificate});
    return TlsHandshake(11, Concat({BigEndian(static_cast<uint32_t>(entry.size()), 3), entry}));
}

Bytes CertificateListMessage(const std::vector<Bytes>& certificates)
{
    Bytes list;
    for (const Bytes& certificate : certificates)
        list = Concat({list, BigEndian(static_cast<uint32_t>(certificate.size()), 3), certificate});
    return TlsHandshake(11, Concat({BigEndian(static_cast<uint32_t>(list.size()), 3), list}));
}

Bytes HandshakeRecords(const Bytes& messages, size_t fragment)
{
    Bytes records;
    // Splits the messages into records of at most fragment bytes: 10 bytes at fragment 4 give
    // records of 4, 4 and 2, and empty messages give no record.
    for (size_t from = 0; from < messages.size(); from += fragment) {
        const size_t to = std::min(messages.size(), from + fragment);
        records = Concat({records, TlsRecord(22, Bytes(messages.begin() + static_cast<long>(from),
                                                       messages.begin() + static_cast<long>(to)))});
    }
    return records;
}

Bytes ClearServerHelloMessage(uint16_t version, uint16_t suite)
{
    // Version, 32 filler bytes as random, an empty session id, the suite and a zero compression
    // byte, with no extensions after them.
    return TlsHandshake(2, Concat({BigEndian(version, 2), Filler(32, 0x11), {0}, BigEndian(suite, 2), {0}}));
}

Bytes ClassicCertificateReply(const Bytes& certificate)
{
    const uint32_t length = static_cast<uint32_t>(certificate.size());
    // The hello body is 70 filler bytes, and both messages share one record whose certificate
    // length is the true size.
    return TlsRecord(22, Concat({ServerHelloMessage(70), CertificateMessage(certificate, length)}));
}

Bytes ClearReply(uint16_t version, const Bytes& certificate)
{
    return Concat({TlsRecord(22, ClearServerHelloMessage(version), version),
                   TlsRecord(22, CertificateMessage(certificate, static_cast<uint32_t>(certificate.size())), version)});
}
