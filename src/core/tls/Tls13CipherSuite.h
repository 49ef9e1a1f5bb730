#pragma once

#include <cstddef>
#include <cstdint>

struct evp_cipher_st;
struct evp_md_st;

// Tls13CipherSuite names the hash and the AEAD cipher of one TLS 1.3 suite.
struct Tls13CipherSuite {
    uint16_t id;
    const char* digestName;
    size_t hashLength;
    size_t keyLength;
    const evp_md_st* (*digest)();
    const evp_cipher_st* (*cipher)();
};

// FindTls13CipherSuite returns the suite with the number id, nullptr for one the
// probe does not offer.
const Tls13CipherSuite* FindTls13CipherSuite(uint16_t id);
