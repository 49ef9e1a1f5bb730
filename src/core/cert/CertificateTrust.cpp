/*
 * Loads the set of roots that chains are checked against and verifies a server chain with it. A
 * TrustStore comes from System or FromLocations and owns an X509_STORE. CheckTrust decodes the
 * chain, matches the leaf against the name that was asked for, then runs libcrypto's path
 * verification with TLS-server settings at a given time. Read failures become messages built from
 * errno or from libcrypto's error queue. The queue is cleared after use so that an old error does
 * not surface in a later call on the same thread.
 */
#include "cert/CertificateTrust.h"

#include "cert/CertificateParsing.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
struct StackFree {
    // sk_X509_pop_free frees each certificate and then the stack, so the stack owns the
    // intermediates pushed into it.
    void operator()(STACK_OF(X509) * certificates) const { sk_X509_pop_free(certificates, X509_free); }
};

class LibcryptoTrustStore : public TrustStore {
public:
    // The store arrives fully loaded and is only read after this.
    explicit LibcryptoTrustStore(std::unique_ptr<X509_STORE, StoreFree> roots) : m_roots(std::move(roots)) {}
    X509_STORE* Roots() const override { return m_roots.get(); }

private:
    std::unique_ptr<X509_STORE, StoreFree> m_roots;
};

// LastErrorText is libcrypto's reason for the latest failure on this thread,
// which it then forgets.
std::string LastErrorText()
{
    // ERR_peek_last_error reads the newest entry without removing it; the clear that follows
    // empties the whole queue.
    const char* reason = ERR_reason_error_string(ERR_peek_last_error());
    ERR_clear_error();
    return reason != nullptr ? reason : "unknown error";
}

bool LoadFile(X509_STORE* store, const std::string& file, std::string& message)
{
    // libcrypto names a missing or closed file only as "system lib".
    if (std::FILE* readable = std::fopen(file.c_str(), "rb")) {
        std::fclose(readable);
    } else {
        message = "cannot read the CA file " + file + ": " + std::strerror(errno);
        return false;
    }
    if (X509_STORE_load_file(store, file.c_str()) == 1)
        return true;
    message = "cannot read the CA file " + file + ": " + LastErrorText();
    return false;
}

// LoadPath adds a hashed folder, whose files libcrypto reads only when it
// looks for an issuer; so the folder is tried here, once.
bool LoadPath(X509_STORE* store, const std::string& path, std::string& message)
{
    std::error_code error;
    // Only opening the folder is tested; its entries are not read here.
    std::filesystem::directory_iterator entries(path, error);
    if (error) {
        message = "cannot read the CA folder " + path + ": " + error.message();
        return false;
    }
    // Success here records the folder; its files are read only later, during issuer lookups.
    if (X509_STORE_load_path(store, path.c_str()) == 1)
        return true;
    message = "cannot read the CA folder " + path + ": " + LastErrorText();
    return false;
}

// Decoded reads a chain's certificates; nothing when the leaf does not decode.
// Intermediates that do not decode are left out, as they cannot help a path.
std::optional<std::pair<X509Pointer, std::unique_ptr<STACK_OF(X509), StackFree>>> Decoded(const CertificateChain& chain)
{
    // The chain must be non-empty for front(); CheckTrust ensures that before calling.
    X509Pointer leaf = ParseDerCertificate(chain.front().data(), chain.front().size());
    std::unique_ptr<STACK_OF(X509), StackFree> rest(sk_X509_new_null());
    if (!leaf || !rest)
        return std::nullopt;
    for (size_t i = 1; i < chain.size(); ++i) {
        X509Pointer certificate = ParseDerCertificate(chain[i].data(), chain[i].size());
        // sk_X509_push returns the new count, so a value above 0 means the stack took ownership,
        // and release prevents a double free. When the push fails, the X509Pointer still frees the
        // certificate.
        if (certificate && sk_X509_push(rest.get(), certificate.get()) > 0)
            certificate.release();
    }
    return std::make_pair(std::move(leaf), std::move(rest));
}

bool NamesMatch(X509* leaf, const std::string& name, bool nameIsAddress)
{
    // An empty name is never a match, and libcrypto is not consulted.
    if (name.empty())
        return false;
    if (nameIsAddress)
        return X509_check_ip_asc(leaf, name.c_str(), 0) == 1;
    // Passing the size means X509_check_host does not depend on the terminator. Flags 0 keep
    // libcrypto's default matching rules.
    return X509_check_host(leaf, name.data(), name.size(), 0, nullptr) == 1;
}

} // namespace

std::shared_ptr<const TrustStore> TrustStore::System()
{
    std::unique_ptr<X509_STORE, StoreFree> roots(X509_STORE_new());
    // Errors left queued by a failed setup are cleared, because System reports failure only as
    // null.
    if (!roots || X509_STORE_set_default_paths(roots.get()) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    return std::make_shared<LibcryptoTrustStore>(std::move(roots));
}

std::shared_ptr<const TrustStore> TrustStore::FromLocations(const std::string& caFile, const std::string& caPath,
                                                            std::string& message)
{
    std::unique_ptr<X509_STORE, StoreFree> roots(X509_STORE_new());
    if (!roots) {
        message = "cannot make a store of CA certificates: " + LastErrorText();
        return nullptr;
    }
    // The file is loaded before the folder. The first failure returns with its message, and the
    // partly filled store is freed.
    if (!caFile.empty() && !LoadFile(roots.get(), caFile, message))
        return nullptr;
    if (!caPath.empty() && !LoadPath(roots.get(), caPath, message))
        return nullptr;
    return std::make_shared<LibcryptoTrustStore>(std::move(roots));
}

std::optional<CertificateTrust> CheckTrust(const CertificateChain& chain, const std::string& name, bool nameIsAddress,
                                           const TrustStore& store, std::time_t now)
{
    if (chain.empty())
        return std::nullopt;
    auto decoded = Decoded(chain);
    if (!decoded)
        return std::nullopt;
    auto& [leaf, rest] = *decoded;
    CertificateTrust trust;
    trust.checkedName = name;
    // The name is checked whatever verification later decides, so the two results are reported
    // independently.
    trust.nameMatch = NamesMatch(leaf.get(), name, nameIsAddress);

    const std::unique_ptr<X509_STORE_CTX, StoreContextFree> context(X509_STORE_CTX_new());
    // The context uses leaf and rest without owning them. decoded is declared earlier, so it
    // outlives the context.
    if (!context || X509_STORE_CTX_init(context.get(), store.Roots(), leaf.get(), rest.get()) != 1) {
        trust.trustError = LastErrorText();
        return trust;
    }
    // As a TLS client verifies a server: its purpose and trust settings, at now.
    X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set1(parameters, X509_VERIFY_PARAM_lookup("ssl_server"));
    // A fixed time makes validity periods judge against now rather than the clock at the moment of
    // the call.
    X509_VERIFY_PARAM_set_time(parameters, now);
    trust.trusted = X509_verify_cert(context.get()) == 1;
    if (!trust.trusted)
        trust.trustError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get()));
    // Verification can queue errors even when it succeeds; clearing them keeps them out of later
    // LastErrorText calls on this thread.
    ERR_clear_error();
    return trust;
}
