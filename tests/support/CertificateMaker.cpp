#include "support/CertificateMaker.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace {

struct OpenSslFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
    void operator()(X509_NAME* name) const { X509_NAME_free(name); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
    void operator()(ASN1_OBJECT* object) const { ASN1_OBJECT_free(object); }
    void operator()(ASN1_OCTET_STRING* string) const { ASN1_OCTET_STRING_free(string); }
};
template <typename T>
using Owned = std::unique_ptr<T, OpenSslFree>;

void Require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(std::string("certificate maker: ") + what);
}

Owned<X509_NAME> MakeName(const std::vector<NameAttribute>& attributes)
{
    Owned<X509_NAME> name(X509_NAME_new());
    for (const auto& attribute : attributes) {
        Require(X509_NAME_add_entry_by_txt(name.get(), attribute.field.c_str(), attribute.type,
                                           reinterpret_cast<const unsigned char*>(attribute.value.data()),
                                           static_cast<int>(attribute.value.size()), -1, 0) == 1,
                "name attribute");
    }
    return name;
}

Owned<EVP_PKEY> MakeKey(CertificateRecipe::KeyType type)
{
    EVP_PKEY* key = type == CertificateRecipe::KeyType::Rsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    Require(key != nullptr, "key");
    return Owned<EVP_PKEY>(key);
}

void AddExtension(X509* certificate, X509_EXTENSION* extension)
{
    Owned<X509_EXTENSION> owned(extension);
    Require(owned != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
}

void AddExtensions(X509* certificate, const CertificateRecipe& recipe)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    for (const auto& [nid, value] : recipe.extensions)
        AddExtension(certificate, X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    for (const auto& [oid, content] : recipe.rawExtensions) {
        Owned<ASN1_OBJECT> object(OBJ_txt2obj(oid.c_str(), 1));
        Owned<ASN1_OCTET_STRING> data(ASN1_OCTET_STRING_new());
        Require(object && data &&
                    ASN1_OCTET_STRING_set(data.get(), reinterpret_cast<const unsigned char*>(content.data()),
                                          static_cast<int>(content.size())) == 1,
                "raw extension");
        AddExtension(certificate, X509_EXTENSION_create_by_OBJ(nullptr, object.get(), 0, data.get()));
    }
}

} // namespace

std::vector<unsigned char> MakeCertificate(const CertificateRecipe& recipe)
{
    Owned<EVP_PKEY> key = MakeKey(recipe.keyType);
    Owned<X509> certificate(X509_new());
    X509* cert = certificate.get();
    Owned<X509_NAME> subject = MakeName(recipe.subject);
    Owned<X509_NAME> issuer = MakeName(recipe.issuer.empty() ? recipe.subject : recipe.issuer);
    Require(X509_set_version(cert, X509_VERSION_3) == 1 &&
                ASN1_INTEGER_set(X509_get_serialNumber(cert), recipe.serial) == 1 &&
                X509_set_subject_name(cert, subject.get()) == 1 && X509_set_issuer_name(cert, issuer.get()) == 1 &&
                ASN1_TIME_set_string_X509(X509_getm_notBefore(cert), recipe.notBefore.c_str()) == 1 &&
                ASN1_TIME_set_string_X509(X509_getm_notAfter(cert), recipe.notAfter.c_str()) == 1 &&
                X509_set_pubkey(cert, key.get()) == 1,
            "fields");
    AddExtensions(cert, recipe);
    Require(X509_sign(cert, key.get(), EVP_sha256()) > 0, "signature");

    const int length = i2d_X509(cert, nullptr);
    Require(length > 0, "encoding");
    std::vector<unsigned char> der(static_cast<size_t>(length));
    unsigned char* out = der.data();
    i2d_X509(cert, &out);
    return der;
}
