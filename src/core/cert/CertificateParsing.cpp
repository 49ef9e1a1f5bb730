/*
 * Wraps libcrypto's DER decoding and time conversion so that callers get an owning pointer or a
 * calendar value. Every failure becomes an empty result.
 */
#include "cert/CertificateParsing.h"

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <climits>

void X509Free::operator()(X509* certificate) const
{
    X509_free(certificate);
}

X509Pointer ParseDerCertificate(const unsigned char* bytes, size_t count, size_t* encodedLength)
{
    // A count above LONG_MAX cannot be passed as d2i_X509's long length, so it is refused rather
    // than truncated.
    if (bytes == nullptr || count == 0 || count > static_cast<size_t>(LONG_MAX))
        return nullptr;
    const unsigned char* end = bytes;
    X509Pointer certificate(d2i_X509(nullptr, &end, static_cast<long>(count)));
    if (certificate && encodedLength != nullptr)
        *encodedLength = static_cast<size_t>(end - bytes);
    return certificate;
}

std::optional<std::tm> UtcCalendarTime(const ASN1_TIME* time)
{
    std::tm calendar{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &calendar) != 1)
        return std::nullopt;
    return calendar;
}
