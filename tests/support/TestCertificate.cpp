/*
 * Builds throwaway keys and version 3 X.509 certificates with libcrypto for tests. Make generates
 * the key, then sets the serial, names, validity and public key, adds the requested extensions and
 * signs with the certificate's own key, so the issuer name is only a label. Any libcrypto refusal
 * becomes a runtime_error through Require. Der and WritePemFiles serialise the shared key and
 * certificate, and EcLeafDer and NamedChainDer wrap Make for two common shapes.
 */
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// Require turns each failed libcrypto step into an exception tagged with that step's name, so a
// failure stops Make instead of yielding a wrongly built certificate.
void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(std::string("TestCertificate: ") + what);
}

// An RSA key restricted to PSS signatures; libcrypto's quick key generation
// knows RSA-PSS only by name, without its size.
EVP_PKEY* RsaPssKey()
{
    // The unique_ptr frees the context on every return path, while a generated key goes to the
    // caller, who must free it.
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA-PSS", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    // Any failing step yields nullptr, which MakeKey turns into an exception.
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), 2048) <= 0 || EVP_PKEY_generate(context.get(), &key) <= 0)
        return nullptr;
    return key;
}

EVP_PKEY* GenerateKey(KeyKind kind)
{
    // Each kind maps to one generator; a value outside the enum falls through to nullptr and so to
    // MakeKey's exception.
    switch (kind) {
    case KeyKind::Rsa2048:
        return EVP_RSA_gen(2048);
    case KeyKind::RsaPss2048:
        return RsaPssKey();
    case KeyKind::EcP256:
        return EVP_EC_gen("P-256");
    case KeyKind::EcP521:
        return EVP_EC_gen("P-521");
    case KeyKind::Ed25519:
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    case KeyKind::Ed448:
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "ED448");
    }
    return nullptr;
}

std::shared_ptr<EVP_PKEY> MakeKey(KeyKind kind)
{
    EVP_PKEY* key = GenerateKey(kind);
    Require(key != nullptr, "key generation failed");
    // EVP_PKEY_free is the deleter, so the key lives as long as any copy of the TestCertificate
    // holding it.
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// EdDSA signs the message itself, so it takes no separate digest.
const EVP_MD* SignatureDigest(KeyKind kind)
{
    return kind == KeyKind::Ed25519 || kind == KeyKind::Ed448 ? nullptr : EVP_sha256();
}

// AddAttribute adds the value as raw bytes of the given string type, which
// skips libcrypto's length limits for the attribute.
void AddAttribute(X509_NAME* name, const NameAttribute& attribute)
{
    ASN1_OBJECT* object = OBJ_txt2obj(attribute.type.c_str(), 0);
    Require(object != nullptr, "unknown attribute type");
    X509_NAME_ENTRY* entry = X509_NAME_ENTRY_create_by_OBJ(
        nullptr, object, attribute.stringType,
        reinterpret_cast<const unsigned char*>(attribute.value.data()),
        static_cast<int>(attribute.value.size()));
    // The object is freed before the entry is checked, so a refused attribute does not leak it.
    ASN1_OBJECT_free(object);
    Require(entry != nullptr, "attribute refused");
    // Location -1 appends and set 0 starts a new RDN, so attributes appear in the order of the
    // vector.
    const int added = X509_NAME_add_entry(name, entry, -1, 0);
    X509_NAME_ENTRY_free(entry);
    Require(added == 1, "attribute not added");
}

void AddAttributes(X509_NAME* name, const std::vector<NameAttribute>& attributes)
{
    for (const NameAttribute& attribute : attributes)
        AddAttribute(name, attribute);
}

void AddExtension(X509* certificate, X509_EXTENSION* extension)
{
    // Ownership is taken first, so the extension is freed on both the success path and the
    // throwing path. A null extension from a refused builder fails the same check.
    std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> owned(extension, X509_EXTENSION_free);
    Require(owned != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension refused");
}

void AddExtensions(X509* certificate, const CertificateRequest& request)
{
    X509V3_CTX context;
    // Issuer and subject are both this certificate, so configuration values that look at either,
    // such as key identifiers, read this certificate itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : request.extensions)
        AddExtension(certificate, X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    for (const auto& [oid, content] : request.rawExtensions) {
        // Flag 1 accepts only a dotted OID, which lets an extension unknown to OpenSSL be named.
        std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> object(OBJ_txt2obj(oid.c_str(), 1),
                                                                        ASN1_OBJECT_free);
        std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> data(ASN1_OCTET_STRING_new(),
                                                                                   ASN1_OCTET_STRING_free);
        Require(object && data &&
                    ASN1_OCTET_STRING_set(data.get(), reinterpret_cast<const unsigned char*>(content.data()),
                                          static_cast<int>(content.size())) == 1,
                "raw extension refused");
        // Criticality 0 makes each raw extension non-critical, and its bytes become the extension
        // value unchecked.
        AddExtension(certificate, X509_EXTENSION_create_by_OBJ(nullptr, object.get(), 0, data.get()));
    }
}

void WriteFile(const std::string& path, const std::string& what,
               const std::function<int(FILE*)>& writer)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, ("cannot create " + what).c_str());
    const int written = writer(file);
    // The file is closed before the writer's result is checked, so a failed write still releases
    // the handle; the PEM writers return 1 on success.
    std::fclose(file);
    Require(written == 1, ("cannot write " + what).c_str());
}

} // namespace

TestCertificate TestCertificate::Make(const CertificateRequest& request)
{
    TestCertificate made;
    made.m_key = MakeKey(request.key);
    made.m_certificate = std::shared_ptr<X509>(X509_new(), X509_free);
    X509* certificate = made.m_certificate.get();
    Require(certificate != nullptr, "no certificate object");
    Require(X509_set_version(certificate, X509_VERSION_3) == 1, "version");
    Require(ASN1_INTEGER_set(X509_get_serialNumber(certificate), request.serial) == 1, "serial");
    AddAttributes(X509_get_subject_name(certificate), request.subject);
    // An empty issuer list reuses the subject, making the certificate self-issued; either way it
    // is signed below with its own key.
    AddAttributes(X509_get_issuer_name(certificate), request.issuer.empty() ? request.subject : request.issuer);
    Require(ASN1_TIME_set(X509_getm_notBefore(certificate), request.notBefore) != nullptr, "notBefore");
    Require(ASN1_TIME_set(X509_getm_notAfter(certificate), request.notAfter) != nullptr, "notAfter");
    // The public key is set before the extensions so that any derived from it, such as a subject
    // key identifier, can read it.
    Require(X509_set_pubkey(certificate, made.m_key.get()) == 1, "public key");
    AddExtensions(certificate, request);
    // Signing comes last because it covers every field set above. X509_sign returns the signature
    // length, so any positive value means success.
    Require(X509_sign(certificate, made.m_key.get(), SignatureDigest(request.key)) > 0, "signature");
    return made;
}

std::vector<uint8_t> TestCertificate::Der() const
{
    unsigned char* bytes = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer; it is copied into the vector and then
    // released with OPENSSL_free.
    const int length = i2d_X509(m_certificate.get(), &bytes);
    Require(length > 0, "DER encoding failed");
    std::vector<uint8_t> der(bytes, bytes + length);
    OPENSSL_free(bytes);
    return der;
}

void TestCertificate::WritePemFiles(const std::string& certificatePath, const std::string& keyPath) const
{
    WriteFile(certificatePath, "certificate file",
              [this](FILE* file) { return PEM_write_X509(file, m_certificate.get()); });
    WriteFile(keyPath, "key file", [this](FILE* file) {
        return PEM_write_PrivateKey(file, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

std::time_t UtcTime(int year, int month, int day, int hour, int minute, int second)
{
    // Years count from 1900 and months from 0. timegm reads the fields as UTC regardless of the
    // host's zone, so UtcTime(2020, 1, 2) gives 1577923200.
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    return timegm(&calendar);
}

std::vector<uint8_t> EcLeafDer(const std::string& commonName, std::time_t notBefore, std::time_t notAfter)
{
    CertificateRequest request;
    request.subject = {{"CN", commonName}};
    request.notBefore = notBefore;
    request.notAfter = notAfter;
    request.key = KeyKind::EcP256;
    return TestCertificate::Make(request).Der();
}

std::vector<std::vector<uint8_t>> NamedChainDer(const std::vector<std::string>& commonNames)
{
    std::vector<std::vector<uint8_t>> chain;
    // An empty list returns an empty chain, so size minus one is never computed for it.
    for (std::size_t index = 0; index < commonNames.size(); ++index) {
        CertificateRequest request;
        request.subject = {{"CN", commonNames[index]}};
        // Each certificate names the next as issuer and the last names itself: for {"a","b","c"}
        // the issuers are b, c and c.
        request.issuer = {{"CN", commonNames[std::min(index + 1, commonNames.size() - 1)]}};
        request.notBefore = UtcTime(2020, 1, 2);
        request.notAfter = UtcTime(2040, 3, 4);
        request.key = KeyKind::EcP256;
        // Serials count from 1 in chain order, so no two certificates in a chain share one.
        request.serial = static_cast<long>(index) + 1;
        chain.push_back(TestCertificate::Make(request).Der());
    }
    return chain;
}
