#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// How bytes read as hexadecimal: "AB:CD" as certificate viewers show them,
// "ABCD", or "abcd" as machine output shows digests.
enum class HexStyle { UpperColons, Upper, Lower };

// HexText writes count bytes in style.
std::string HexText(const unsigned char* bytes, size_t count, HexStyle style);

// DigestText hashes count bytes with digest and writes the hash in style;
// empty when libcrypto fails.
std::string DigestText(const unsigned char* bytes, size_t count, const EVP_MD* digest, HexStyle style);

// SerialText writes a serial number's magnitude in style, after "-" when negative.
std::string SerialText(const ASN1_INTEGER* serial, HexStyle style);

// ObjectText is an object's long name, else its dotted number.
std::string ObjectText(const ASN1_OBJECT* object);

// SignatureAlgorithmText names the algorithm a certificate is signed with.
std::string SignatureAlgorithmText(const X509* certificate);

// PrintedText runs print on a fresh memory BIO and returns what it wrote,
// trailing white space removed; nothing when print reports failure (a partial
// text is dropped).
std::optional<std::string> PrintedText(const std::function<bool(BIO*)>& print);
