#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t CertificateCacheReadLimit = 10000;

// CertificateCacheFolder returns the per-user cache folder of certificates:
// the user cache folder followed by "Vantorel/"; empty when no home folder is known.
std::string CertificateCacheFolder();
// WriteCertificateCache stores the certificate of an address as its cache file;
// returns 1 when written, 0 when the file could not be opened.
int WriteCertificateCache(const std::string& addressText, const uint8_t* bytes, int length);
// ReadCertificateCache returns at most maxBytes of an address's cache file;
// empty when there is none or it cannot be read.
std::vector<uint8_t> ReadCertificateCache(const std::string& addressText,
                                          size_t maxBytes = CertificateCacheReadLimit);
