/*
 * Encrypts TLS 1.3 records with libcrypto's AEAD interface under fixed traffic keys. Each Seal
 * builds the inner plaintext and derives a per-record nonce from the iv and a sequence counter. It
 * then authenticates the five-byte header as additional data and appends the tag. Records must
 * therefore be opened in the order they were sealed.
 */
#include "support/Tls13Sealer.h"

#include <memory>
#include <openssl/evp.h>

namespace {

constexpr size_t HeaderLength = 5;
constexpr size_t TagLength = 16;
constexpr size_t NonceLength = 12; // the default of both AEAD ciphers a suite names

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

std::vector<uint8_t> Tls13Sealer::Seal(uint8_t innerType, std::span<const uint8_t> content, size_t padding)
{
    const EVP_CIPHER* cipher = m_suite.cipher();
    if (m_keys.key.size() != static_cast<size_t>(EVP_CIPHER_get_key_length(cipher))
        || m_keys.iv.size() != NonceLength)
        return {};
    // RFC 8446 section 5.2: content, its type, zero padding; the nonce is the iv
    // with the record's sequence number XORed into its low bytes.
    std::vector<uint8_t> plain(content.begin(), content.end());
    plain.push_back(innerType);
    plain.insert(plain.end(), padding, 0);
    std::vector<uint8_t> nonce = m_keys.iv;
    for (size_t i = 0; i < sizeof m_sequence; ++i)
        nonce[NonceLength - 1 - i] ^= static_cast<uint8_t>(m_sequence >> (8 * i));
    // The counter advances only after the key sizes pass, so a refused key set uses up no sequence
    // number; sequence 1 flips the nonce's last bit.
    ++m_sequence;

    const size_t sealedLength = plain.size() + TagLength;
    // The length covers ciphertext plus tag: 10 content bytes, the type byte and 3 padding bytes
    // give 14 + 16 = 30.
    std::vector<uint8_t> record = {23, 3, 3, static_cast<uint8_t>(sealedLength >> 8),
                                   static_cast<uint8_t>(sealedLength)};
    record.resize(HeaderLength + sealedLength);
    uint8_t* sealed = record.data() + HeaderLength;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // With a null output buffer, the first update feeds the header as additional data only, and
    // the tag is written right after the ciphertext.
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, m_keys.key.data(), nonce.data()) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &written, record.data(), HeaderLength) != 1
        || EVP_EncryptUpdate(context.get(), sealed, &written, plain.data(), static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), sealed + written, &finalWritten) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, TagLength, sealed + plain.size()) != 1)
        return {};
    return record;
}
