/*
 * Builds the machine-readable summary of one certificate. The DER bytes are decoded once, and the
 * names, serial, alternative names, key, signature algorithm, expiry and a SHA-256 of the bytes
 * are then read through the naming, parsing and text helpers. Texts taken from libcrypto pass
 * through ValidUtf8 before they are stored. A failed decode yields nothing; notAfter stays 0 when
 * the expiry does not read.
 */
#include "cert/CertificateSummary.h"

#include "cert/CertificateNames.h"
#include "cert/CertificateParsing.h"
#include "cert/CertificateTexts.h"
#include "util/Utf8Text.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

struct GeneralNamesFree {
    void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};

std::vector<std::string> SubjectAltNames(const X509* certificate)
{
    std::vector<std::string> texts;
    // X509_get_ext_d2i returns a fresh GENERAL_NAMES that the caller owns, or null when the
    // extension is absent; in the null case the loop runs zero times.
    const std::unique_ptr<GENERAL_NAMES, GeneralNamesFree> names(static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
        GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
        // A name whose printing fails is skipped rather than stored as an empty entry.
        if (const auto text = PrintedText([name](BIO* bio) { return GENERAL_NAME_print(bio, name) > 0; }))
            texts.push_back(ValidUtf8(*text));
    }
    return texts;
}

// CurveName is the NIST name of an elliptic curve where it has one ("P-256"),
// else libcrypto's name of its group.
std::string CurveName(const EVP_PKEY* key)
{
    char group[80];
    size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length) != 1)
        return std::string();
    // OBJ_txt2nid maps the group text to a NID, and EC_curve_nid2nist gives null when that curve
    // has no NIST name, so such a curve keeps libcrypto's group text.
    const char* nist = EC_curve_nid2nist(OBJ_txt2nid(group));
    return nist != nullptr ? nist : std::string(group, length);
}

// KeyText names the public key's type and its size: bits, or the curve;
// the algorithm's name alone when the key itself does not decode.
std::string KeyText(X509* certificate)
{
    const EVP_PKEY* key = X509_get0_pubkey(certificate);
    if (key == nullptr) {
        ASN1_OBJECT* algorithm = nullptr;
        // When the key does not decode, the algorithm's identifier is still read from the
        // certificate's public-key info and named through ObjectText.
        X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(certificate));
        return ObjectText(algorithm);
    }
    // Ed25519 and Ed448 keys have a fixed size, so only their name is given, and EC keys are sized
    // by their curve. Other types fall through to the type name and bit count, as in "RSA 2048".
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_ED25519:
        return "Ed25519";
    case EVP_PKEY_ED448:
        return "Ed448";
    case EVP_PKEY_EC:
        return "EC " + CurveName(key);
    default:
        break;
    }
    const char* type = EVP_PKEY_get0_type_name(key);
    return std::string(type != nullptr ? type : "unknown") + " " + std::to_string(EVP_PKEY_get_bits(key));
}

} // namespace

std::optional<CertificateSummary> SummarizeCertificate(std::span<const uint8_t> der)
{
    // Fingerprints cover the encoding as received, not a re-encoding of it.
    size_t encodedLength = 0;
    // encodedLength lets the digest cover only the certificate's own bytes when der carries
    // trailing data.
    const X509Pointer certificate = ParseDerCertificate(der.data(), der.size(), &encodedLength);
    if (!certificate)
        return std::nullopt;
    X509* cert = certificate.get();
    const std::optional<std::tm> notAfter = UtcCalendarTime(X509_get0_notAfter(cert));
    CertificateSummary summary;
    summary.subject = SimpleDisplayName(X509_get_subject_name(cert));
    summary.issuer = SimpleDisplayName(X509_get_issuer_name(cert));
    summary.serial = SerialText(X509_get0_serialNumber(cert), HexStyle::Upper);
    summary.subjectAltNames = SubjectAltNames(cert);
    summary.key = ValidUtf8(KeyText(cert));
    summary.signatureAlgorithm = ValidUtf8(SignatureAlgorithmText(cert));
    summary.sha256 = DigestText(der.data(), encodedLength, EVP_sha256(), HexStyle::Lower);
    if (notAfter) {
        std::tm calendar = *notAfter;
        // timegm reads the tm as UTC, matching UtcCalendarTime, where mktime would apply the local
        // zone. It takes a non-const tm, hence the copy.
        summary.notAfter = timegm(&calendar);
    }
    return summary;
}
