#include "cert/CertificateDecoding.h"

#include "cert/CertificateCache.h"
#include "cert/CertificateNames.h"
#include "cert/CertificateParsing.h"
#include "util/Utf8Text.h"

#include <openssl/x509.h>

#include <cstdio>

namespace {

std::time_t Seconds(std::tm calendar)
{
    return timegm(&calendar);
}

std::string FormatDate(const std::tm& calendar)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2d/%.2d/%.4d", calendar.tm_mon + 1, calendar.tm_mday,
                  calendar.tm_year + 1900);
    return text;
}

} // namespace

const char* ValidityStatusText(CertificateValidity validity)
{
    switch (validity) {
    case CertificateValidity::NotYetValid:
        return StatusNotYetValid;
    case CertificateValidity::Valid:
        return StatusValid;
    case CertificateValidity::Expired:
        break;
    }
    return StatusExpired;
}

std::optional<CertificateFacts> DescribeCertificate(const uint8_t* bytes, size_t length, std::time_t now)
{
    const X509Pointer certificate = ParseDerCertificate(bytes, length);
    if (!certificate)
        return std::nullopt;
    const std::optional<std::tm> notBefore = UtcCalendarTime(X509_get0_notBefore(certificate.get()));
    const std::optional<std::tm> notAfter = UtcCalendarTime(X509_get0_notAfter(certificate.get()));
    if (!notBefore || !notAfter)
        return std::nullopt;
    CertificateFacts facts;
    if (const std::optional<std::string> subject = SimpleDisplayName(X509_get_subject_name(certificate.get())))
        facts.subject = CutUtf8(*subject, MaximumSubjectBytes);
    facts.issueDate = FormatDate(*notBefore);
    facts.expiryDate = FormatDate(*notAfter);
    facts.notBefore = Seconds(*notBefore);
    facts.notAfter = Seconds(*notAfter);
    facts.validity = now < facts.notBefore  ? CertificateValidity::NotYetValid
                     : now <= facts.notAfter ? CertificateValidity::Valid
                                             : CertificateValidity::Expired;
    return facts;
}

std::optional<CertificateFacts> DecodeCertificate(const std::string& addressText, std::span<const uint8_t> der)
{
    std::optional<CertificateFacts> facts = DescribeCertificate(der.data(), der.size(), std::time(nullptr));
    // Whether the cache file could be written does not change the result.
    if (facts)
        WriteCertificateCache(addressText, der.data(), static_cast<int>(der.size()));
    return facts;
}
