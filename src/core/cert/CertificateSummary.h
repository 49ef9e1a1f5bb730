#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The facts of one certificate that machine-readable output carries, as
// libcrypto decodes them. Texts are well-formed UTF-8.
struct CertificateSummary {
    std::optional<std::string> subject; // display names, as the row's subject; none when the name is empty
    std::optional<std::string> issuer;
    std::string serial;                 // uppercase hex, as `openssl x509 -serial` prints it
    // Subject alternative names as `openssl x509 -ext subjectAltName` prints
    // them: "DNS:a.example", "IP Address:127.0.0.1", "email:x@y".
    std::vector<std::string> subjectAltNames;
    std::string key;                    // "RSA 2048", "EC P-256", "Ed25519"
    std::string signatureAlgorithm;     // "sha256WithRSAEncryption", "ecdsa-with-SHA256"
    std::string sha256;                 // of the DER bytes as received, lowercase hex
    std::time_t notAfter = 0;
};

// SummarizeCertificate decodes the DER certificate at the start of der
// (outside input, any content); nothing when it holds none.
std::optional<CertificateSummary> SummarizeCertificate(std::span<const uint8_t> der);
