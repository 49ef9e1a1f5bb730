#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct evp_pkey_st;

// KeyShare is one ephemeral key pair of a named group offered in a hello (x25519,
// x448, the NIST curves P-256, P-384 and P-521, or a finite-field ffdhe group),
// able to agree on a secret with the server's share.
class KeyShare {
public:
    ~KeyShare();
    KeyShare(const KeyShare&) = delete;
    KeyShare& operator=(const KeyShare&) = delete;

    // Generate makes a fresh key pair for group; nullptr for an unknown group or
    // when the key cannot be made.
    static std::unique_ptr<KeyShare> Generate(uint16_t group);

    // Group returns the named group's number.
    uint16_t Group() const { return m_group; }
    // PublicKey returns the share as it goes on the wire.
    const std::vector<uint8_t>& PublicKey() const { return m_publicKey; }
    // DeriveSecret agrees on the shared secret with the peer's share; false when
    // the peer's share is not a valid point or key of this group.
    bool DeriveSecret(std::span<const uint8_t> peerShare, std::vector<uint8_t>& secret) const;

private:
    KeyShare(uint16_t group, evp_pkey_st* key);
    static std::unique_ptr<KeyShare> Adopt(uint16_t group, evp_pkey_st* key);

    uint16_t m_group;
    evp_pkey_st* m_key;
    std::vector<uint8_t> m_publicKey;
};
