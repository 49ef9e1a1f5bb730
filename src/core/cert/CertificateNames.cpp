#include "cert/CertificateNames.h"

#include "util/Utf8Text.h"

#include <openssl/x509.h>

namespace {

// A value libcrypto cannot convert (a string type it does not know, malformed
// UTF-8) keeps its raw bytes, repaired to UTF-8, so that such a name still
// shows what it can instead of vanishing.
std::string EntryText(const X509_NAME_ENTRY* entry)
{
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(entry);
    unsigned char* converted = nullptr;
    const int length = ASN1_STRING_to_UTF8(&converted, data);
    std::string text;
    if (length < 0) {
        text.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                    static_cast<size_t>(ASN1_STRING_length(data)));
    } else {
        text.assign(reinterpret_cast<const char*>(converted), static_cast<size_t>(length));
        OPENSSL_free(converted);
    }
    // The name is a text like any C string: it ends at an embedded zero byte.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return ValidUtf8(text);
}

} // namespace

std::optional<std::string> SimpleDisplayName(const X509_NAME* name)
{
    for (const int type : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        const int index = X509_NAME_get_index_by_NID(name, type, -1);
        if (index >= 0)
            return EntryText(X509_NAME_get_entry(name, index));
    }
    if (X509_NAME_entry_count(name) > 0)
        return EntryText(X509_NAME_get_entry(name, 0));
    return std::nullopt;
}
