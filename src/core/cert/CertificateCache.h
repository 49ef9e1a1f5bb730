#pragma once

#include <cstdint>
#include <string>

// CertificateCacheFolder returns the per-user cache folder of certificates:
// the user cache folder followed by "Vantorel/"; empty when no home folder is known.
std::string CertificateCacheFolder();
// WriteCertificateCache stores the certificate of an address as its cache file;
// returns 1 when written, 0 when the file could not be opened.
int WriteCertificateCache(const std::string& addressText, const uint8_t* bytes, int length);