/*
 * Decrypts TLS 1.3 records with the suite's AEAD. Each Open builds a fresh cipher context with a
 * nonce made from the iv and a record sequence count, authenticates the five header bytes as
 * additional data and checks the trailing tag. It then strips zero padding and takes the inner
 * content type. The count rises on each Open that passes the length check, whether or not
 * decryption succeeds, so records must be opened in arrival order.
 */
#include "tls/Tls13RecordProtection.h"

#include <memory>
#include <openssl/evp.h>

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

constexpr size_t TagLength = 16;

// The cipher is set first so that the nonce length can be changed before the key and nonce go in.
CipherContext StartDecryption(const Tls13CipherSuite& suite, const TrafficKeys& keys,
                              const std::vector<uint8_t>& nonce)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_DecryptInit_ex(context.get(), suite.cipher(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_IVLEN, static_cast<int>(nonce.size()),
                            nullptr) != 1 ||
        static_cast<size_t>(EVP_CIPHER_CTX_get_key_length(context.get())) != keys.key.size() ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, keys.key.data(), nonce.data()) != 1) {
        return nullptr;
    }
    return context;
}

} // namespace

std::vector<uint8_t> Tls13RecordProtection::NextNonce()
{
    std::vector<uint8_t> nonce = m_keys.iv;
    for (size_t i = 0; i < 8; ++i) {
        // The sequence is XORed, big-endian, into the last eight bytes: with an iv ending 05,
        // sequence 1 gives 04, and sequence 256 flips the low bit of the second-to-last byte.
        nonce[nonce.size() - 1 - i] ^= static_cast<uint8_t>(m_sequence >> (8 * i));
    }
    ++m_sequence;
    return nonce;
}

bool Tls13RecordProtection::Open(const ReceivedRecord& record, uint8_t& innerType, std::vector<uint8_t>& content)
{
    // A fragment needs at least one byte beyond the tag, to carry the content type.
    if (record.fragment.size() <= TagLength) {
        return false;
    }
    const size_t cipherLength = record.fragment.size() - TagLength;
    CipherContext context = StartDecryption(m_suite, m_keys, NextNonce());
    int length = 0;
    content.resize(cipherLength);
    if (!context ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, record.header.data(),
                          static_cast<int>(record.header.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), content.data(), &length, record.fragment.data(),
                          static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, static_cast<int>(TagLength),
                            const_cast<uint8_t*>(record.fragment.data() + cipherLength)) != 1) {
        return false;
    }
    int finalLength = 0;
    // Final fails when the tag does not match.
    if (EVP_DecryptFinal_ex(context.get(), content.data() + length, &finalLength) != 1) {
        return false;
    }
    content.resize(static_cast<size_t>(length + finalLength));
    // The content type is the last byte that is not zero padding.
    while (!content.empty() && content.back() == 0) {
        content.pop_back();
    }
    // A record that is all padding has no content type.
    if (content.empty()) {
        return false;
    }
    innerType = content.back();
    content.pop_back();
    return true;
}
