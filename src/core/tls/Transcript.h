#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct evp_md_st;

// Transcript keeps the handshake messages sent and received, in order, so their
// hash can be taken once the server has chosen the hash function.
class Transcript {
public:
    // Add appends one whole handshake message.
    void Add(std::span<const uint8_t> message);
    // ReplaceWithMessageHash turns what is held into the single message_hash
    // message that stands for the first ClientHello after a retry request.
    bool ReplaceWithMessageHash(const evp_md_st* digest);
    // Hash returns the hash of everything held.
    bool Hash(const evp_md_st* digest, std::vector<uint8_t>& hash) const;

private:
    std::vector<uint8_t> m_messages;
};
