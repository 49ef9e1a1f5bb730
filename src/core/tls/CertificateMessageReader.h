#pragma once

#include "tls/HandshakeAssembler.h"
#include "tls/ReplyStep.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// CertificateMessageReader takes the handshake messages that follow the
// ServerHello until the first certificate of the Certificate message is complete.
// The TLS 1.3 form skips EncryptedExtensions and CertificateRequest and reads the
// request context; in TLS 1.2 any other message first (ServerHelloDone among
// them) means the server sends no certificate.
class CertificateMessageReader {
public:
    CertificateMessageReader(bool tls13, size_t capacity) : m_tls13(tls13), m_capacity(capacity) {}

    // Read takes what messages have arrived in assembler.
    ReplyStep Read(HandshakeAssembler& assembler);
    // Certificate returns the first certificate's DER once Read has found it.
    const std::vector<uint8_t>& Certificate() const { return m_certificate; }

private:
    bool IsSkipped(uint8_t type) const;
    ReplyStep Locate(const HandshakeMessage& message, bool complete);

    bool m_tls13;
    size_t m_capacity;
    std::vector<uint8_t> m_certificate;
};
