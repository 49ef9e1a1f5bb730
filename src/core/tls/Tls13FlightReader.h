#pragma once

#include "tls/CertificateMessageReader.h"
#include "tls/HandshakeAssembler.h"
#include "tls/RecordStream.h"
#include "tls/ReplyStep.h"
#include "tls/Tls13RecordProtection.h"

#include <cstddef>
#include <vector>

// Tls13FlightReader reads the server's encrypted handshake flight of TLS 1.3 up
// to the certificates: it decrypts each record under the server's handshake
// keys, ignores the compatibility ChangeCipherSpec and hands the handshake
// messages to a CertificateMessageReader.
class Tls13FlightReader {
public:
    Tls13FlightReader(Tls13RecordProtection protection, size_t capacity)
        : m_protection(std::move(protection)), m_certificates(true, capacity) {}

    // Read takes one record received after the ServerHello.
    ReplyStep Read(const ReceivedRecord& record);
    // Chain returns the certificates read so far, leaf first.
    const std::vector<std::vector<uint8_t>>& Chain() const { return m_certificates.Chain(); }

private:
    Tls13RecordProtection m_protection;
    HandshakeAssembler m_assembler;
    CertificateMessageReader m_certificates;
    std::vector<uint8_t> m_content;
};
