#pragma once

#include "support/ParsedClientHello.h"
#include "support/TlsBytes.h"
#include "support/Tls13Sealer.h"

#include <memory>
#include <optional>

// Tls13TestServer answers a probe's hello as a TLS 1.3 server would, far enough
// to send an encrypted flight: it picks a suite and group, makes its own share,
// keeps the transcript by hand and seals records under its handshake keys.
class Tls13TestServer {
public:
    Tls13TestServer(uint16_t suite, uint16_t group) : m_suite(suite), m_group(group) {}

    // RetryRequestRecord answers firstHello with a retry request for the server's
    // group (and cookie when not empty).
    Bytes RetryRequestRecord(const Bytes& firstHello, const Bytes& cookie = {});
    // ServerHelloRecord answers hello with a ServerHello; afterwards Seal works.
    Bytes ServerHelloRecord(const Bytes& hello);
    // EchoSessionId makes the ServerHello echo sessionId in place of the hello's.
    void EchoSessionId(const Bytes& sessionId) { m_echo = sessionId; }
    // Seal protects one record of handshake content under the handshake keys.
    Bytes Seal(const Bytes& content, size_t padding = 0, uint8_t innerType = 22);

private:
    Bytes ServerHelloMessage(bool retry, const std::vector<uint8_t>& sessionId, const Bytes& extensions) const;

    uint16_t m_suite;
    uint16_t m_group;
    Bytes m_transcript;
    std::optional<Bytes> m_echo;
    std::optional<Tls13Sealer> m_sealer;
};

// Tls13CertificateMessage builds a TLS 1.3 Certificate message with a request
// context and one entry per certificate, each with empty or given extensions.
Bytes Tls13CertificateMessage(const Bytes& context, const std::vector<Bytes>& certificates,
                              const Bytes& entryExtensions = {});
