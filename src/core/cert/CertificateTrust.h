#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using CertificateBytes = std::vector<uint8_t>;
// A chain as the server sent it: DER certificates, leaf first.
using CertificateChain = std::vector<CertificateBytes>;

// TrustStore is the set of roots a chain is verified against: the system's
// (OpenSSL's default paths) or a file or folder of CA certificates the user
// named. Loaded once and shared, read-only, by every scan of a batch.
class TrustStore {
public:
    virtual ~TrustStore() = default;
    // System is the operating system's store.
    static std::shared_ptr<const TrustStore> System();
    // FromLocations loads a PEM file of CA certificates and/or a hashed CA
    // folder (either may be empty); nothing, with a message, when they cannot be read.
    static std::shared_ptr<const TrustStore> FromLocations(const std::string& caFile, const std::string& caPath,
                                                           std::string& message);
    // Roots is libcrypto's store. Verifications may share it across threads:
    // libcrypto locks it where a lookup fills it.
    virtual X509_STORE* Roots() const = 0;
};

// What a client would make of a chain: whether it is trusted (and if not,
// libcrypto's reason) and whether the leaf names the host that was asked for.
struct CertificateTrust {
    bool trusted = false;
    std::string trustError; // libcrypto's words, as "self-signed certificate"; empty when trusted
    bool nameMatch = false;
    std::string checkedName; // the host name or address the leaf was checked against
};

// CheckTrust verifies chain (leaf first, the rest as untrusted intermediates) at
// time now against store, and checks the leaf against name: a host name, or an
// address text when nameIsAddress. Nothing when the chain is empty or its leaf
// cannot be decoded.
std::optional<CertificateTrust> CheckTrust(const CertificateChain& chain, const std::string& name, bool nameIsAddress,
                                           const TrustStore& store, std::time_t now);
