#include "tls/KeyShare.h"

#include "tls/TlsConstants.h"

#include <openssl/evp.h>

namespace {

struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

} // namespace

KeyShare::KeyShare(uint16_t group, EVP_PKEY* key) : m_group(group), m_key(key) {}

KeyShare::~KeyShare()
{
    EVP_PKEY_free(m_key);
}

bool KeyShare::IsSupportedGroup(uint16_t group)
{
    return group == tls::GroupX25519 || group == tls::GroupSecp256r1 || group == tls::GroupSecp384r1;
}

std::unique_ptr<KeyShare> KeyShare::Adopt(uint16_t group, EVP_PKEY* key)
{
    if (key == nullptr) {
        return nullptr;
    }
    std::unique_ptr<KeyShare> share(new KeyShare(group, key));
    unsigned char* encoded = nullptr;
    const size_t length = EVP_PKEY_get1_encoded_public_key(key, &encoded);
    if (length == 0) {
        return nullptr;
    }
    share->m_publicKey.assign(encoded, encoded + length);
    OPENSSL_free(encoded);
    return share;
}

std::unique_ptr<KeyShare> KeyShare::Generate(uint16_t group)
{
    switch (group) {
    case tls::GroupX25519:
        return Adopt(group, EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"));
    case tls::GroupSecp256r1:
        return Adopt(group, EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    case tls::GroupSecp384r1:
        return Adopt(group, EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"));
    default:
        return nullptr;
    }
}

bool KeyShare::DeriveSecret(std::span<const uint8_t> peerShare, std::vector<uint8_t>& secret) const
{
    // The peer's key takes the group from ours; setting the encoded key checks
    // that the point lies on the curve, and deriving refuses a degenerate result.
    std::unique_ptr<EVP_PKEY, PkeyFree> peer(EVP_PKEY_new());
    if (!peer || EVP_PKEY_copy_parameters(peer.get(), m_key) <= 0 ||
        EVP_PKEY_set1_encoded_public_key(peer.get(), peerShare.data(), peerShare.size()) <= 0) {
        return false;
    }
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key, nullptr));
    size_t length = 0;
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) <= 0 ||
        EVP_PKEY_derive(context.get(), nullptr, &length) <= 0) {
        return false;
    }
    secret.resize(length);
    if (EVP_PKEY_derive(context.get(), secret.data(), &length) <= 0) {
        return false;
    }
    secret.resize(length);
    return true;
}
