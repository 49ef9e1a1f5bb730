#include "cert/CertificateDetails.h"

#include "cert/CertificateNames.h"
#include "cert/CertificateParsing.h"
#include "cert/CertificateTexts.h"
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

namespace {

// Subject and issuer read most specific first, "CN = host, O = Maker, C = DE".
constexpr unsigned long NameFlags =
    XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_SPC_EQ | XN_FLAG_FN_SN | XN_FLAG_DN_REV | ASN1_STRFLGS_RFC2253;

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
    // Appended, not "V" + text: GCC 12 warns falsely about that form at -O3.
    std::string text = "V";
    text += std::to_string(version + 1);
    return text;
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
        value = HexText(ASN1_STRING_get0_data(data), static_cast<size_t>(ASN1_STRING_length(data)),
                        HexStyle::UpperColons);
    }
    return {std::move(name), std::move(*value)};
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
    fields.push_back({"Serial number", SerialText(X509_get0_serialNumber(cert), HexStyle::UpperColons)});
    fields.push_back({"Signature algorithm", SignatureAlgorithmText(cert)});
    fields.push_back({"Issuer", NameText(X509_get_issuer_name(cert))});
    fields.push_back({"Valid from", details.validFrom});
    fields.push_back({"Valid to", details.validTo});
    fields.push_back({"Subject", NameText(X509_get_subject_name(cert))});
    fields.push_back({"Public key", PublicKeyText(cert)});
    for (int i = 0; i < X509_get_ext_count(cert); ++i)
        fields.push_back(ExtensionField(X509_get_ext(cert, i)));
    fields.push_back({"SHA-1 fingerprint", DigestText(bytes, encodedLength, EVP_sha1(), HexStyle::UpperColons)});
    fields.push_back({"SHA-256 fingerprint", DigestText(bytes, encodedLength, EVP_sha256(), HexStyle::UpperColons)});

    for (auto& field : fields) {
        field.name = ValidUtf8(field.name);
        field.value = ValidUtf8(field.value);
    }
    return details;
}
