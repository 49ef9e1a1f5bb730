#pragma once

#include "tls/CertificateMessageReader.h"
#include "tls/HandshakeAssembler.h"
#include "tls/RecordStream.h"
#include "tls/ReplyStep.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// ClassicChainReader reads the reply to the classic hello as handshake records in
// the clear, past the ServerHello (whatever it holds), to every certificate of the
// Certificate message. It does no I/O: the classic probe feeds it what it
// received and keeps its codes from its own reading of the leaf.
class ClassicChainReader {
public:
    explicit ClassicChainReader(size_t capacity) : m_certificates(false, capacity) {}

    // Feed takes the next bytes received: NeedMore while certificates may still
    // come, Certificate at the end of the list, Failed when the reply cannot be read.
    ReplyStep Feed(std::span<const uint8_t> bytes);
    // Chain returns the certificates read so far, leaf first.
    const std::vector<std::vector<uint8_t>>& Chain() const { return m_certificates.Chain(); }

private:
    ReplyStep ReadHandshake();

    RecordStream m_records;
    HandshakeAssembler m_handshake;
    CertificateMessageReader m_certificates;
    bool m_pastServerHello = false;
};
