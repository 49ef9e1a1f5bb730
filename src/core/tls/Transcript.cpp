/*
 * Keeps the handshake bytes in one growing buffer, hashes them with a digest the caller chooses,
 * and can collapse them into one message_hash message after a retry request.
 */
#include "tls/Transcript.h"

#include "tls/ByteWriter.h"
#include "tls/TlsConstants.h"

#include <openssl/evp.h>

void Transcript::Add(std::span<const uint8_t> message)
{
    m_messages.insert(m_messages.end(), message.begin(), message.end());
}

bool Transcript::Hash(const EVP_MD* digest, std::vector<uint8_t>& hash) const
{
    // Sized for the largest digest, then cut to the length EVP_Digest reports, for example 32 for
    // SHA-256. On failure, hash keeps the larger size.
    hash.resize(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(m_messages.data(), m_messages.size(), hash.data(), &length, digest, nullptr) != 1) {
        return false;
    }
    hash.resize(length);
    return true;
}

bool Transcript::ReplaceWithMessageHash(const EVP_MD* digest)
{
    std::vector<uint8_t> hash;
    if (!Hash(digest, hash)) {
        return false;
    }
    ByteWriter writer;
    writer.PutU8(tls::HandshakeMessageHash);
    writer.Open24();
    writer.PutBytes(hash);
    writer.Close();
    m_messages = writer.Bytes();
    return true;
}
