#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Helpers that craft TLS wire bytes for fake servers.
using Bytes = std::vector<uint8_t>;

// Concat joins byte runs in order.
Bytes Concat(std::initializer_list<Bytes> parts);
// BigEndian writes value in size bytes, most significant first.
Bytes BigEndian(uint32_t value, int size);
// TlsRecord wraps a payload in a record header (content type, version, length).
Bytes TlsRecord(uint8_t contentType, const Bytes& payload, uint16_t version = 0x0301);
// TlsHandshake wraps a body in a handshake header with its 24-bit length.
Bytes TlsHandshake(uint8_t messageType, const Bytes& body);
// Filler returns count bytes of value.
Bytes Filler(size_t count, uint8_t value = 0xAB);
// ServerHelloMessage is a ServerHello handshake message with a body of bodyLength filler bytes.
Bytes ServerHelloMessage(size_t bodyLength);
// CertificateMessage is a Certificate handshake message holding one certificate
// whose length field states statedLength, whatever the size of certificate.
Bytes CertificateMessage(const Bytes& certificate, uint32_t statedLength);
// CertificateListMessage is a Certificate handshake message of TLS 1.2 or older
// listing certificates in order.
Bytes CertificateListMessage(const std::vector<Bytes>& certificates);
// HandshakeRecords cuts handshake messages into handshake records of at most
// fragment bytes each.
Bytes HandshakeRecords(const Bytes& messages, size_t fragment = 16384);
// ClearServerHelloMessage is a ServerHello of version choosing suite, with no
// session id and no extensions.
Bytes ClearServerHelloMessage(uint16_t version, uint16_t suite = 0xc02b);
// ClassicCertificateReply is one handshake record holding a ServerHello and a
// Certificate message with certificate: a full answer to the classic hello.
Bytes ClassicCertificateReply(const Bytes& certificate);
// ClearReply is a ServerHello of version and a Certificate message holding
// certificate, each in a record of its own, as a server of TLS 1.2 or older answers.
Bytes ClearReply(uint16_t version, const Bytes& certificate);
