#pragma once

#include "tls/HandshakeAssembler.h"
#include "tls/ReplyStep.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// CertificateMessageReader takes the handshake messages that follow the
// ServerHello until the certificates of the Certificate message are complete, as
// far as the limits of SearchCertificateList go. The TLS 1.3 form skips
// EncryptedExtensions and CertificateRequest and reads the request context; in
// TLS 1.2 any other message first (ServerHelloDone among them) means the server
// sends no certificate.
class CertificateMessageReader {
public:
    CertificateMessageReader(bool tls13, size_t capacity) : m_tls13(tls13), m_capacity(capacity) {}

    // Read takes what messages have arrived in assembler.
    ReplyStep Read(HandshakeAssembler& assembler);
    // Chain returns the DER of each whole certificate read so far, leaf first: the
    // whole chain once Read has answered Certificate, and while Read still waits
    // for the later certificates, those that have arrived.
    const std::vector<std::vector<uint8_t>>& Chain() const { return m_chain; }

private:
    bool IsSkipped(uint8_t type) const;
    ReplyStep Locate(const HandshakeMessage& message, bool complete);

    bool m_tls13;
    size_t m_capacity;
    std::vector<std::vector<uint8_t>> m_chain;
};
