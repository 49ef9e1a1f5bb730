#include "cert/CertificateDetails.h"

#include "cert/CertificateNames.h"
#include "cert/CertificateParsing.h"
#include "util/Utf8Text.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Subject and issuer read most specific first, "CN = host, O = Maker, C = DE".
constexpr unsigned long NameFlags =
    XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_SPC_EQ | XN_FLAG_FN_SN | XN_FLAG_DN_REV | ASN1_STRFLGS_RFC2253;

std::string TrimmedEnd(std::string text)
{
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// Runs print on a fresh memory BIO and returns what it wrote, or nullopt when
// print reports failure (a partial text is dropped).
template <typename Print>
std::optional<std::string> PrintedText(Print print)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || !print(bio.get()))
        return std::nullopt;
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    if (length <= 0)
        return std::string();
    return TrimmedEnd(std::string(data, static_cast<size_t>(length)));
}

std::string ColonHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += ':';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string ObjectText(const ASN1_OBJECT* object)
{
    char small[128];
    const int length = OBJ_obj2txt(small, sizeof small, object, 0);
    if (length <= 0)
        return std::string();
    if (length < static_cast<int>(sizeof small))
        return std::string(small, static_cast<size_t>(length));
    std::string large(static_cast<size_t>(length) + 1, '\0');
    OBJ_obj2txt(large.data(), length + 1, object, 0);
    large.resize(static_cast<size_t>(length));
    return large;
}

std::string NameText(const X509_NAME* name)
{
    // Non-ASCII characters print as UTF-8 rather than escaped.
    const auto text = PrintedText(
        [name](BIO* bio) { return X509_NAME_print_ex(bio, name, 0, NameFlags & ~ASN1_STRFLGS_ESC_MSB) >= 0; });
    return text.value_or(std::string());
}

std::string TimeText(const ASN1_TIME* time)
{
    const std::optional<std::tm> parts = UtcCalendarTime(time);
    if (!parts)
        return std::string();
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", parts->tm_year + 1900,
                  parts->tm_mon + 1, parts->tm_mday, parts->tm_hour, parts->tm_min, parts->tm_sec);
    return text;
}

std::string VersionText(const X509* certificate)
{
    const long version = X509_get_version(certificate);
    if (version < 0 || version > 1000)
        return std::string();
    return "V" + std::to_string(version + 1);
}

std::string SerialText(const ASN1_INTEGER* serial)
{
    const std::string hex = ColonHex(ASN1_STRING_get0_data(serial),
                                     static_cast<size_t>(ASN1_STRING_length(serial)));
    return ASN1_STRING_type(serial) == V_ASN1_NEG_INTEGER ? "-" + hex : hex;
}

std::string SignatureAlgorithmText(const X509* certificate)
{
    const X509_ALGOR* algorithm = nullptr;
    X509_get0_signature(nullptr, &algorithm, certificate);
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    return ObjectText(object);
}

// "RSA (2048 bits)" or "EC (256 bits, prime256v1)"; the algorithm's name alone
// when the key itself does not decode.
std::string PublicKeyText(X509* certificate)
{
    EVP_PKEY* key = X509_get0_pubkey(certificate);
    const char* typeName = key != nullptr ? EVP_PKEY_get0_type_name(key) : nullptr;
    if (typeName == nullptr) {
        ASN1_OBJECT* algorithm = nullptr;
        X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(certificate));
        return ObjectText(algorithm);
    }
    std::string text = std::string(typeName) + " (" + std::to_string(EVP_PKEY_get_bits(key)) + " bits";
    char group[80];
    size_t groupLength = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &groupLength) == 1)
        text += ", " + std::string(group, groupLength);
    return text + ")";
}

CertificateField ExtensionField(X509_EXTENSION* extension)
{
    std::string name = ObjectText(X509_EXTENSION_get_object(extension));
    if (X509_EXTENSION_get_critical(extension) > 0)
        name += " (critical)";
    // Extensions OpenSSL cannot print show their raw content.
    std::optional<std::string> value =
        PrintedText([extension](BIO* bio) { return X509V3_EXT_print(bio, extension, 0, 0) > 0; });
    if (!value) {
        const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(extension);
        value = ColonHex(ASN1_STRING_get0_data(data), static_cast<size_t>(ASN1_STRING_length(data)));
    }
    return {std::move(name), std::move(*value)};
}

std::string FingerprintText(const unsigned char* bytes, size_t count, const EVP_MD* digest)
{
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes, count, hash, &length, digest, nullptr) != 1)
        return std::string();
    return ColonHex(hash, length);
}

} // namespace

std::optional<CertificateDetails> ReadCertificateDetails(const unsigned char* bytes, int count)
{
    if (count <= 0)
        return std::nullopt;
    // Fingerprints cover the encoding as received, not a re-encoding of it.
    size_t encodedLength = 0;
    const X509Pointer certificate = ParseDerCertificate(bytes, static_cast<size_t>(count), &encodedLength);
    if (!certificate)
        return std::nullopt;
    X509* cert = certificate.get();

    CertificateDetails details;
    details.issuedTo = SimpleDisplayName(X509_get_subject_name(cert)).value_or(std::string());
    details.issuedBy = SimpleDisplayName(X509_get_issuer_name(cert)).value_or(std::string());
    details.validFrom = TimeText(X509_get0_notBefore(cert));
    details.validTo = TimeText(X509_get0_notAfter(cert));

    auto& fields = details.fields;
    fields.push_back({"Version", VersionText(cert)});
    fields.push_back({"Serial number", SerialText(X509_get0_serialNumber(cert))});
    fields.push_back({"Signature algorithm", SignatureAlgorithmText(cert)});
    fields.push_back({"Issuer", NameText(X509_get_issuer_name(cert))});
    fields.push_back({"Valid from", details.validFrom});
    fields.push_back({"Valid to", details.validTo});
    fields.push_back({"Subject", NameText(X509_get_subject_name(cert))});
    fields.push_back({"Public key", PublicKeyText(cert)});
    for (int i = 0; i < X509_get_ext_count(cert); ++i)
        fields.push_back(ExtensionField(X509_get_ext(cert, i)));
    fields.push_back({"SHA-1 fingerprint", FingerprintText(bytes, encodedLength, EVP_sha1())});
    fields.push_back({"SHA-256 fingerprint", FingerprintText(bytes, encodedLength, EVP_sha256())});

    for (auto& field : fields) {
        field.name = ValidUtf8(field.name);
        field.value = ValidUtf8(field.value);
    }
    return details;
}
