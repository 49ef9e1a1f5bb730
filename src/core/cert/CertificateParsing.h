#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>

struct X509Free {
    void operator()(X509* certificate) const;
};
using X509Pointer = std::unique_ptr<X509, X509Free>;

// ParseDerCertificate decodes the DER certificate at the start of the count
// bytes (outside input, any content); nothing when they hold none. When given,
// encodedLength receives how many of the bytes the certificate took.
X509Pointer ParseDerCertificate(const unsigned char* bytes, size_t count, size_t* encodedLength = nullptr);

// UtcCalendarTime reads a certificate time as calendar time in UTC; nothing
// when there is no time or it does not read.
std::optional<std::tm> UtcCalendarTime(const ASN1_TIME* time);
