#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

inline constexpr size_t MaximumSubjectBytes = 511;

inline constexpr const char* StatusValid = "This SSL certificate is VALID";
inline constexpr const char* StatusExpired = "This SSL certificate is EXPIRED";
inline constexpr const char* StatusNotYetValid = "This SSL certificate is NOT YET VALID";
inline constexpr const char* StatusNoCertificate = "SSL Certificate not found in the host response";

// Where a moment falls in a certificate's validity period.
enum class CertificateValidity { NotYetValid, Valid, Expired };

// What a row shows of one decoded certificate, and the dates it is read from.
struct CertificateFacts {
    std::optional<std::string> subject; // none when the subject has no usable name
    std::string issueDate;              // month/day/year in UTC
    std::string expiryDate;
    std::time_t notBefore = 0;
    std::time_t notAfter = 0;
    CertificateValidity validity = CertificateValidity::Expired;
};

// ValidityStatusText is the row's status text of a certificate's validity.
const char* ValidityStatusText(CertificateValidity validity);

// DescribeCertificate decodes DER bytes and reads what a row shows of them,
// judged against now; nothing when the bytes are no certificate.
std::optional<CertificateFacts> DescribeCertificate(const uint8_t* bytes, size_t length, std::time_t now);

// DecodeCertificate describes a certificate a probe read from addressText, judged
// against the present time, and on success stores it as the address's cache file;
// nothing when the bytes are no certificate, and then no file is written.
std::optional<CertificateFacts> DecodeCertificate(const std::string& addressText, std::span<const uint8_t> der);
