#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct evp_pkey_st;
struct x509_st;

// One attribute of a subject name: its short name or dotted OID ("CN", "OU",
// "emailAddress", "2.5.4.3") and its bytes, stored as a UTF8String by default
// with no length limit, so over-long and even malformed values can be made.
struct NameAttribute {
    std::string type;
    std::string value;
    int stringType = 12; // V_ASN1_UTF8STRING
};

enum class KeyKind { Rsa2048, RsaPss2048, EcP256, EcP521, Ed25519, Ed448 };

struct CertificateRequest {
    std::vector<NameAttribute> subject;
    std::vector<NameAttribute> issuer; // empty: the subject
    std::time_t notBefore = 0;
    std::time_t notAfter = 0;
    KeyKind key = KeyKind::Rsa2048;
    long serial = 4242;
    // Extensions in OpenSSL's configuration syntax, e.g. {NID_subject_alt_name, "DNS:a,IP:127.0.0.1"}.
    std::vector<std::pair<int, std::string>> extensions;
    // Extensions OpenSSL does not know: dotted OID and raw content bytes.
    std::vector<std::pair<std::string, std::string>> rawExtensions;
};

// TestCertificate makes a key and a certificate signed with that key, using
// libcrypto; with no issuer given the certificate is self-signed.
class TestCertificate {
public:
    // Make builds the key and certificate; throws when libcrypto refuses.
    static TestCertificate Make(const CertificateRequest& request);

    // Der returns the certificate's DER bytes.
    std::vector<uint8_t> Der() const;
    // WritePemFiles writes the certificate and its private key as PEM files.
    void WritePemFiles(const std::string& certificatePath, const std::string& keyPath) const;

private:
    std::shared_ptr<evp_pkey_st> m_key;
    std::shared_ptr<x509_st> m_certificate;
};

// UtcTime returns the time_t of a UTC calendar time.
std::time_t UtcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// EcLeafDer is the DER of a self-signed P-256 certificate for commonName, valid
// between notBefore and notAfter: the leaf a fake server hands over.
std::vector<uint8_t> EcLeafDer(const std::string& commonName, std::time_t notBefore, std::time_t notAfter);

// NamedChainDer is the DER of a chain for commonNames, leaf first, each
// certificate naming the next as its issuer and the last self-issued; each is
// signed with its own P-256 key, so the chain reads as one but does not verify.
std::vector<std::vector<uint8_t>> NamedChainDer(const std::vector<std::string>& commonNames);
