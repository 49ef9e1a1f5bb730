#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(std::string("TestCertificate: ") + what);
}

std::shared_ptr<EVP_PKEY> MakeKey(KeyKind kind)
{
    EVP_PKEY* key = kind == KeyKind::EcP256 ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048);
    Require(key != nullptr, "key generation failed");
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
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
    ASN1_OBJECT_free(object);
    Require(entry != nullptr, "attribute refused");
    const int added = X509_NAME_add_entry(name, entry, -1, 0);
    X509_NAME_ENTRY_free(entry);
    Require(added == 1, "attribute not added");
}

void WriteFile(const std::string& path, const std::string& what,
               const std::function<int(FILE*)>& writer)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, ("cannot create " + what).c_str());
    const int written = writer(file);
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
    Require(ASN1_INTEGER_set(X509_get_serialNumber(certificate), 4242) == 1, "serial");
    X509_NAME* name = X509_get_subject_name(certificate);
    for (const NameAttribute& attribute : request.subject)
        AddAttribute(name, attribute);
    Require(X509_set_issuer_name(certificate, name) == 1, "issuer");
    Require(ASN1_TIME_set(X509_getm_notBefore(certificate), request.notBefore) != nullptr, "notBefore");
    Require(ASN1_TIME_set(X509_getm_notAfter(certificate), request.notAfter) != nullptr, "notAfter");
    Require(X509_set_pubkey(certificate, made.m_key.get()) == 1, "public key");
    Require(X509_sign(certificate, made.m_key.get(), EVP_sha256()) > 0, "signature");
    return made;
}

std::vector<uint8_t> TestCertificate::Der() const
{
    unsigned char* bytes = nullptr;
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
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    return timegm(&calendar);
}
