/*
 * Turns libcrypto values into std::string text: raw bytes, digests, serial numbers, object
 * identifiers and whatever a print call writes to a memory BIO. Failures give an empty string, or
 * nothing in PrintedText's case, instead of an error.
 */
#include "cert/CertificateTexts.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <memory>

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::string TrimmedEnd(std::string text)
{
    // find_last_not_of gives npos for an all-blank text, and the erase then empties it.
    const size_t end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

} // namespace

std::string HexText(const unsigned char* bytes, size_t count, HexStyle style)
{
    const char* digits = style == HexStyle::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // Only UpperColons separates the bytes; for example, 0xAB 0x0C gives "AB:0C", "AB0C" or
        // "ab0c".
        if (i > 0 && style == HexStyle::UpperColons)
            text += ':';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

std::string DigestText(const unsigned char* bytes, size_t count, const EVP_MD* digest, HexStyle style)
{
    // EVP_MAX_MD_SIZE bounds every digest libcrypto produces, so hash holds any result.
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes, count, hash, &length, digest, nullptr) != 1)
        return std::string();
    return HexText(hash, length, style);
}

std::string SerialText(const ASN1_INTEGER* serial, HexStyle style)
{
    const std::string hex =
        HexText(ASN1_STRING_get0_data(serial), static_cast<size_t>(ASN1_STRING_length(serial)), style);
    // libcrypto stores a negative serial as its magnitude bytes with type V_ASN1_NEG_INTEGER, so
    // the sign is added as text.
    return ASN1_STRING_type(serial) == V_ASN1_NEG_INTEGER ? "-" + hex : hex;
}

std::string ObjectText(const ASN1_OBJECT* object)
{
    char small[128];
    // The flag 0 asks for the long name where one exists. OBJ_obj2txt returns the full length even
    // when it truncates, so a result at or above the buffer size is read again into a string of
    // that length plus the terminator.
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

std::string SignatureAlgorithmText(const X509* certificate)
{
    const X509_ALGOR* algorithm = nullptr;
    X509_get0_signature(nullptr, &algorithm, certificate);
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    return ObjectText(object);
}

std::optional<std::string> PrintedText(const std::function<bool(BIO*)>& print)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || !print(bio.get()))
        return std::nullopt;
    char* data = nullptr;
    // BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied into a string
    // before bio is freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    if (length <= 0)
        return std::string();
    return TrimmedEnd(std::string(data, static_cast<size_t>(length)));
}
