#pragma once

#include <openssl/asn1.h>

#include <string>
#include <utility>
#include <vector>

// One attribute of a distinguished name, e.g. {"CN", "example.test"}. The
// value is UTF-8 unless type names an ASN.1 string type to store it raw.
struct NameAttribute {
    std::string field;
    std::string value;
    int type = MBSTRING_UTF8;
};

// What a test certificate holds. Its signature is always made with its own key.
struct CertificateRecipe {
    enum class KeyType { Rsa2048, EcP256 };
    KeyType keyType = KeyType::Rsa2048;
    std::vector<NameAttribute> subject;
    std::vector<NameAttribute> issuer; // empty: the subject
    std::string notBefore = "20130305233000Z";
    std::string notAfter = "20330305233000Z";
    long serial = 0x1234;
    // Extensions in OpenSSL's configuration syntax, e.g. {NID_subject_alt_name, "DNS:a,IP:127.0.0.1"}.
    std::vector<std::pair<int, std::string>> extensions;
    // Extensions OpenSSL does not know: dotted OID and raw content bytes.
    std::vector<std::pair<std::string, std::string>> rawExtensions;
};

// MakeCertificate returns the DER encoding of a certificate made to recipe.
std::vector<unsigned char> MakeCertificate(const CertificateRecipe& recipe);
