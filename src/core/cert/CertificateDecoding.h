#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

inline constexpr size_t MaximumSubjectBytes = 511;

inline constexpr const char* StatusValid = "This SSL certificate is VALID";
inline constexpr const char* StatusExpired = "This SSL certificate is EXPIRED";
inline constexpr const char* StatusNoCertificate = "SSL Certificate not found in the host response";

// What a row shows of one decoded certificate.
struct CertificateFacts {
    std::optional<std::string> subject; // none when the subject has no usable name
    std::string issueDate;              // month/day/year in UTC
    std::string expiryDate;
    bool validNow = false;
};

// DescribeCertificate decodes DER bytes and reads what a row shows of them,
// judged against now; nothing when the bytes are no certificate.
std::optional<CertificateFacts> DescribeCertificate(const uint8_t* bytes, size_t length, std::time_t now);

// DecodeCertificate fills the subject, date and status cells of row and writes
// the certificate cache; returns 1 when the bytes were a certificate, else 0.
int DecodeCertificate(int row, const std::string& addressText, const uint8_t* certBytes, int certLength);

// SetResultCell sets one cell of the results list recorded by PrepareProbe.
void SetResultCell(int row, int column, const std::string& text);
