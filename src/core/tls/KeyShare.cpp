#include "tls/KeyShare.h"

#include "tls/TlsConstants.h"

#include <openssl/core_names.h>
#include <openssl/dh.h>
#include <openssl/evp.h>

namespace {

struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// How libcrypto makes a key of one named group: the algorithm and, for curves
// and finite fields, the group's name.
struct GroupKey {
    uint16_t group;
    const char* algorithm;
    const char* groupName;
};

constexpr GroupKey GroupKeys[] = {
    {tls::GroupX25519, "X25519", nullptr},
    {tls::GroupX448, "X448", nullptr},
    {tls::GroupSecp256r1, "EC", "P-256"},
    {tls::GroupSecp384r1, "EC", "P-384"},
    {tls::GroupSecp521r1, "EC", "P-521"},
    {tls::GroupFfdhe2048, "DH", "ffdhe2048"},
    {tls::GroupFfdhe3072, "DH", "ffdhe3072"},
    {tls::GroupFfdhe4096, "DH", "ffdhe4096"},
    {tls::GroupFfdhe6144, "DH", "ffdhe6144"},
    {tls::GroupFfdhe8192, "DH", "ffdhe8192"},
};

const GroupKey* FindGroupKey(uint16_t group)
{
    for (const GroupKey& key : GroupKeys) {
        if (key.group == group) {
            return &key;
        }
    }
    return nullptr;
}

EVP_PKEY* MakeKey(const GroupKey& groupKey)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(
        EVP_PKEY_CTX_new_from_name(nullptr, groupKey.algorithm, nullptr));
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0) {
        return nullptr;
    }
    if (groupKey.groupName != nullptr) {
        const OSSL_PARAM parameters[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>(groupKey.groupName), 0),
            OSSL_PARAM_construct_end(),
        };
        if (EVP_PKEY_CTX_set_params(context.get(), parameters) <= 0) {
            return nullptr;
        }
    }
    EVP_PKEY* key = nullptr;
    return EVP_PKEY_generate(context.get(), &key) > 0 ? key : nullptr;
}

} // namespace

KeyShare::KeyShare(uint16_t group, EVP_PKEY* key) : m_group(group), m_key(key) {}

KeyShare::~KeyShare()
{
    EVP_PKEY_free(m_key);
}

std::unique_ptr<KeyShare> KeyShare::Adopt(uint16_t group, EVP_PKEY* key)
{
    if (key == nullptr) {
        return nullptr;
    }
    std::unique_ptr<KeyShare> share(new KeyShare(group, key));
    // A finite-field share comes padded to the prime's size, as TLS 1.3 sends it.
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
    const GroupKey* groupKey = FindGroupKey(group);
    return groupKey == nullptr ? nullptr : Adopt(group, MakeKey(*groupKey));
}

bool KeyShare::DeriveSecret(std::span<const uint8_t> peerShare, std::vector<uint8_t>& secret) const
{
    // The peer's key takes the group from ours; setting the encoded key checks
    // that the point lies on the curve, and deriving refuses a degenerate result
    // or a finite-field value outside 1 < y < p - 1.
    std::unique_ptr<EVP_PKEY, PkeyFree> peer(EVP_PKEY_new());
    if (!peer || EVP_PKEY_copy_parameters(peer.get(), m_key) <= 0 ||
        EVP_PKEY_set1_encoded_public_key(peer.get(), peerShare.data(), peerShare.size()) <= 0) {
        return false;
    }
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key, nullptr));
    if (!context || EVP_PKEY_derive_init(context.get()) <= 0 ||
        EVP_PKEY_derive_set_peer(context.get(), peer.get()) <= 0) {
        return false;
    }
    // TLS 1.3 keeps the leading zero bytes of a finite-field secret, which
    // libcrypto strips unless asked to pad it to the prime's size.
    if (EVP_PKEY_is_a(m_key, "DH") && EVP_PKEY_CTX_set_dh_pad(context.get(), 1) <= 0) {
        return false;
    }
    size_t length = 0;
    if (EVP_PKEY_derive(context.get(), nullptr, &length) <= 0) {
        return false;
    }
    secret.resize(length);
    if (EVP_PKEY_derive(context.get(), secret.data(), &length) <= 0) {
        return false;
    }
    secret.resize(length);
    return true;
}
