#pragma once

#include "tls/KeyShare.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ByteWriter;

// Which ClientHello to build. Modern is the hello any server a client of today
// talks to accepts: TLS 1.3 down to 1.0, the server name, elliptic-curve and
// finite-field groups, every common signature algorithm and cipher suites from
// TLS 1.3 down to 3DES. Plain is for servers that turn away what they do not
// know: TLS 1.2 down to 1.0, the server name as its only extension, and the
// ECDHE, DHE and RSA suites over AES-GCM, AES-CBC and 3DES.
enum class HelloKind { Modern, Plain };

// ModernHello is a ClientHello of one kind. Each probe makes its own, with fresh
// random bytes, session id and key shares.
class ModernHello {
public:
    // Create draws the random bytes, the session id and, for the modern kind, key
    // shares for x25519 and secp256r1; serverName (empty for none) goes into the
    // name indication. Returns nullptr when the random generator or key
    // generation fails.
    static std::unique_ptr<ModernHello> Create(const std::string& serverName, HelloKind kind = HelloKind::Modern);

    // Message returns the ClientHello handshake message (type, length, body).
    std::vector<uint8_t> Message() const;
    // Record returns the message inside one handshake record.
    std::vector<uint8_t> Record() const;
    // Retry replaces the key shares by one fresh share of group (0 keeps them)
    // and adds the server's cookie (empty for none), as a retry request asks;
    // false for a plain hello, which offers no TLS 1.3, when group was not
    // offered or already has a share, when the share cannot be made or when the
    // hello would outgrow a record.
    bool Retry(uint16_t group, std::span<const uint8_t> cookie);
    // ShareFor returns the key share of group, nullptr when none was offered.
    const KeyShare* ShareFor(uint16_t group) const;

private:
    ModernHello() = default;
    // PutModernExtensions writes the extensions only the modern hello has.
    void PutModernExtensions(ByteWriter& writer) const;

    HelloKind m_kind = HelloKind::Modern;
    std::string m_serverName;
    std::array<uint8_t, 32> m_random{};
    std::array<uint8_t, 32> m_sessionId{};
    std::vector<std::unique_ptr<KeyShare>> m_shares;
    std::vector<uint8_t> m_cookie;
};
