#pragma once

#include "tls/Tls13CipherSuite.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// TrafficKeys are the AEAD key and the per-record nonce base of one direction.
struct TrafficKeys {
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

// Tls13KeySchedule derives, as RFC 8446 section 7 lays out, the server's handshake
// traffic secret and keys from the key exchange's shared secret and the hash of
// ClientHello..ServerHello. No pre-shared key takes part.
class Tls13KeySchedule {
public:
    explicit Tls13KeySchedule(const Tls13CipherSuite& suite) : m_suite(suite) {}

    // ServerHandshakeTrafficSecret runs early secret, derived secret and handshake
    // secret down to "s hs traffic" over transcriptHash.
    bool ServerHandshakeTrafficSecret(std::span<const uint8_t> sharedSecret,
                                      std::span<const uint8_t> transcriptHash,
                                      std::vector<uint8_t>& secret) const;
    // KeysFromSecret expands a traffic secret into its key and iv.
    bool KeysFromSecret(std::span<const uint8_t> secret, TrafficKeys& keys) const;
    // ExpandLabel is HKDF-Expand-Label with the "tls13 " prefix.
    bool ExpandLabel(std::span<const uint8_t> secret, const std::string& label,
                     std::span<const uint8_t> context, size_t length, std::vector<uint8_t>& out) const;
    // Extract is HKDF-Extract.
    bool Extract(std::span<const uint8_t> salt, std::span<const uint8_t> inputKey,
                 std::vector<uint8_t>& out) const;

private:
    bool Hkdf(int mode, std::span<const uint8_t> key, std::span<const uint8_t> saltOrInfo,
              size_t length, std::vector<uint8_t>& out) const;

    const Tls13CipherSuite& m_suite;
};
