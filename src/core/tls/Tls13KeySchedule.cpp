/*
 * Derives server handshake traffic keys through HKDF from OpenSSL. Hkdf fetches the algorithm and
 * runs one extract or expand with the suite's digest. Extract and ExpandLabel are built on it.
 * ServerHandshakeTrafficSecret chains them from the early secret to the server handshake traffic
 * secret, and KeysFromSecret expands that secret into an AEAD key and iv.
 */
#include "tls/Tls13KeySchedule.h"

#include "tls/ByteWriter.h"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

namespace {

struct KdfFree {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
struct KdfCtxFree {
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

constexpr size_t IvLength = 12;

} // namespace

bool Tls13KeySchedule::Hkdf(int mode, std::span<const uint8_t> key, std::span<const uint8_t> saltOrInfo,
                            size_t length, std::vector<uint8_t>& out) const
{
    // The algorithm and context are fetched on each call and freed by the deleters on every return
    // path.
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!context) {
        return false;
    }
    // In extract mode the second input is the salt; in expand mode it is the info.
    const char* saltOrInfoName =
        mode == EVP_KDF_HKDF_MODE_EXTRACT_ONLY ? OSSL_KDF_PARAM_SALT : OSSL_KDF_PARAM_INFO;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>(m_suite.digestName), 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t*>(key.data()), key.size()),
        OSSL_PARAM_construct_octet_string(saltOrInfoName, const_cast<uint8_t*>(saltOrInfo.data()),
                                          saltOrInfo.size()),
        OSSL_PARAM_construct_end(),
    };
    // out is sized first because the derive call writes exactly out.size() bytes.
    out.resize(length);
    return EVP_KDF_derive(context.get(), out.data(), out.size(), params) > 0;
}

bool Tls13KeySchedule::Extract(std::span<const uint8_t> salt, std::span<const uint8_t> inputKey,
                               std::vector<uint8_t>& out) const
{
    // The input key goes in as the HKDF key and salt as the salt; the output is one hash length.
    return Hkdf(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, inputKey, salt, m_suite.hashLength, out);
}

bool Tls13KeySchedule::ExpandLabel(std::span<const uint8_t> secret, const std::string& label,
                                   std::span<const uint8_t> context, size_t length,
                                   std::vector<uint8_t>& out) const
{
    // For label "key" with length 16 and no context, info is 00 10, the length byte 9, the bytes
    // of "tls13 key", then a zero context length.
    const std::string fullLabel = "tls13 " + label;
    ByteWriter info;
    // Only the low 16 bits of length are written; callers pass hash, key or iv lengths.
    info.PutU16(static_cast<uint16_t>(length));
    info.Open8();
    info.PutBytes({reinterpret_cast<const uint8_t*>(fullLabel.data()), fullLabel.size()});
    info.Close();
    info.Open8();
    info.PutBytes(context);
    info.Close();
    return Hkdf(EVP_KDF_HKDF_MODE_EXPAND_ONLY, secret, info.Bytes(), length, out);
}

bool Tls13KeySchedule::ServerHandshakeTrafficSecret(std::span<const uint8_t> sharedSecret,
                                                    std::span<const uint8_t> transcriptHash,
                                                    std::vector<uint8_t>& secret) const
{
    // With no pre-shared key, the early secret is extracted with hash-length zero bytes as both
    // salt and input.
    const std::vector<uint8_t> zeros(m_suite.hashLength, 0);
    std::vector<uint8_t> emptyHash(m_suite.hashLength);
    unsigned int hashLength = 0;
    // This is the digest of no input, used as the context of the "derived" step.
    if (EVP_Digest(nullptr, 0, emptyHash.data(), &hashLength, m_suite.digest(), nullptr) != 1) {
        return false;
    }
    std::vector<uint8_t> earlySecret;
    std::vector<uint8_t> derived;
    std::vector<uint8_t> handshakeSecret;
    // The order matters: each step's output is the next step's key or salt.
    return Extract(zeros, zeros, earlySecret) &&
           ExpandLabel(earlySecret, "derived", emptyHash, m_suite.hashLength, derived) &&
           Extract(derived, sharedSecret, handshakeSecret) &&
           ExpandLabel(handshakeSecret, "s hs traffic", transcriptHash, m_suite.hashLength, secret);
}

bool Tls13KeySchedule::KeysFromSecret(std::span<const uint8_t> secret, TrafficKeys& keys) const
{
    // Key length comes from the suite: 16 for the AES-128 suite and 32 for the other two in the
    // table.
    return ExpandLabel(secret, "key", {}, m_suite.keyLength, keys.key) &&
           ExpandLabel(secret, "iv", {}, IvLength, keys.iv);
}
