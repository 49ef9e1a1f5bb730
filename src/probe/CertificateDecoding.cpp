#include "probe/CertificateDecoding.h"

#include "probe/CertificateCache.h"
#include "probe/ProbeHello.h"
#include "results/ResultTable.h"

#include <openssl/x509.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

using X509Pointer = std::unique_ptr<X509, decltype(&X509_free)>;

// CutUtf8 shortens text to at most limit bytes without splitting a character.
std::string CutUtf8(std::string text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

std::optional<std::string> EntryText(const X509_NAME_ENTRY* entry)
{
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    if (length < 0)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
    OPENSSL_free(utf8);
    // The name is a text like any C string: it ends at an embedded zero byte.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return CutUtf8(std::move(text), MaximumSubjectBytes);
}

// SubjectDisplayName gives the subject's common name, else its organisational
// unit, organisation or e-mail address (the first of that type), else its first
// attribute of any type.
std::optional<std::string> SubjectDisplayName(const X509* certificate)
{
    const X509_NAME* subject = X509_get_subject_name(certificate);
    for (int type : {NID_commonName, NID_organizationalUnitName, NID_organizationName, NID_pkcs9_emailAddress}) {
        const int index = X509_NAME_get_index_by_NID(subject, type, -1);
        if (index >= 0)
            return EntryText(X509_NAME_get_entry(subject, index));
    }
    if (X509_NAME_entry_count(subject) > 0)
        return EntryText(X509_NAME_get_entry(subject, 0));
    return std::nullopt;
}

// ReadUtcTime reads a certificate time as calendar time in UTC and as time_t.
bool ReadUtcTime(const ASN1_TIME* time, std::tm& calendar, std::time_t& seconds)
{
    if (!time || ASN1_TIME_to_tm(time, &calendar) != 1)
        return false;
    std::tm copy = calendar;
    seconds = timegm(&copy);
    return true;
}

std::string FormatDate(const std::tm& calendar)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2d/%.2d/%.4d", calendar.tm_mon + 1, calendar.tm_mday,
                  calendar.tm_year + 1900);
    return text;
}

} // namespace

std::optional<CertificateFacts> DescribeCertificate(const uint8_t* bytes, size_t length, std::time_t now)
{
    if (length == 0 || length > static_cast<size_t>(LONG_MAX))
        return std::nullopt;
    const unsigned char* cursor = bytes;
    X509Pointer certificate(d2i_X509(nullptr, &cursor, static_cast<long>(length)), X509_free);
    if (!certificate)
        return std::nullopt;
    std::tm notBefore{};
    std::tm notAfter{};
    std::time_t validFrom = 0;
    std::time_t validUntil = 0;
    if (!ReadUtcTime(X509_get0_notBefore(certificate.get()), notBefore, validFrom)
        || !ReadUtcTime(X509_get0_notAfter(certificate.get()), notAfter, validUntil))
        return std::nullopt;
    CertificateFacts facts;
    facts.subject = SubjectDisplayName(certificate.get());
    facts.issueDate = FormatDate(notBefore);
    facts.expiryDate = FormatDate(notAfter);
    facts.validNow = validFrom <= now && now <= validUntil;
    return facts;
}

int DecodeCertificate(int row, const std::string& addressText, const uint8_t* certBytes, int certLength)
{
    const std::optional<CertificateFacts> facts =
        certLength > 0 ? DescribeCertificate(certBytes, static_cast<size_t>(certLength), std::time(nullptr))
                       : std::nullopt;
    if (!facts) {
        SetResultCell(row, ColumnStatus, StatusNoCertificate);
        return 0;
    }
    // Whether the cache file could be written does not change the row.
    WriteCertificateCache(addressText, certBytes, certLength);
    if (facts->subject)
        SetResultCell(row, ColumnSubject, *facts->subject);
    SetResultCell(row, ColumnIssueDate, facts->issueDate);
    SetResultCell(row, ColumnExpiryDate, facts->expiryDate);
    SetResultCell(row, ColumnStatus, facts->validNow ? StatusValid : StatusExpired);
    return 1;
}

void SetResultCell(int row, int column, const std::string& text)
{
    if (ResultTable* table = ResultsListOwner())
        table->SetCell(row, column, text);
}
