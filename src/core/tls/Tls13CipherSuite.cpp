/*
 * Keeps the table of TLS 1.3 suites the probe can read, each with its hash name and length, AEAD
 * key length and the OpenSSL constructors for its hash and cipher, and finds one by number with a
 * linear search.
 */
#include "tls/Tls13CipherSuite.h"

#include "tls/TlsConstants.h"

#include <openssl/evp.h>

namespace {

constexpr Tls13CipherSuite Suites[] = {
    {tls::SuiteAes128GcmSha256, "SHA256", 32, 16, EVP_sha256, EVP_aes_128_gcm},
    {tls::SuiteAes256GcmSha384, "SHA384", 48, 32, EVP_sha384, EVP_aes_256_gcm},
    {tls::SuiteChaCha20Poly1305Sha256, "SHA256", 32, 32, EVP_sha256, EVP_chacha20_poly1305},
};

} // namespace

const Tls13CipherSuite* FindTls13CipherSuite(uint16_t id)
{
    for (const Tls13CipherSuite& suite : Suites) {
        if (suite.id == id) {
            return &suite;
        }
    }
    return nullptr;
}
