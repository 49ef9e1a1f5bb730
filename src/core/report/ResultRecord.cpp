/*
 * Turns one scan result into the named values of a machine-readable record. A fixed table of 27
 * fields pairs each name with a reader that takes a RecordSource and returns a RecordValue, which
 * is missing when the result lacks that fact. Subject and dates come from the facts the scan
 * already holds, while issuer, serial, names, key and signature algorithm come from the leaf that
 * RecordSource decodes once. Every text passes through ValidUtf8 on its way in.
 */
#include "report/ResultRecord.h"

#include "cert/CertificateTexts.h"
#include "scan/Preamble.h"
#include "tls/TlsNames.h"
#include "util/Utf8Text.h"

#include <openssl/evp.h>

#include <array>

namespace {

constexpr int64_t SecondsPerDay = 86400;

// Text is the one way a string enters a record here, so each text value is valid UTF-8 whatever
// bytes a certificate held.
RecordValue Text(std::string_view text)
{
    return ValidUtf8(text);
}

// TextOrNothing makes an empty text a missing value.
RecordValue TextOrNothing(std::string_view text)
{
    return text.empty() ? RecordValue() : Text(text);
}

// FactText reads a text from the certificate's facts, missing when there are none.
template <typename Read>
RecordValue FactText(const RecordSource& source, Read read)
{
    return source.result.facts ? Text(read(*source.result.facts)) : RecordValue();
}

// Digest hashes the certificate's bytes as read, whether or not they decode.
RecordValue Digest(const std::vector<uint8_t>& der, const EVP_MD* digest)
{
    // Both an empty certificate and an empty digest text give a missing value rather than an empty
    // string.
    return der.empty() ? RecordValue() : TextOrNothing(DigestText(der.data(), der.size(), digest, HexStyle::Lower));
}

// LeafText reads a text from the leaf's facts, missing when there are none.
template <typename Read>
RecordValue LeafText(const RecordSource& source, Read read)
{
    return source.leaf ? TextOrNothing(read(*source.leaf)) : RecordValue();
}

// Unlike LeafText, a present but empty text stays an empty string; only an absent one is missing.
RecordValue OptionalText(const std::optional<std::string>& text)
{
    return text ? Text(*text) : RecordValue();
}

RecordValue ListOfTexts(const std::vector<std::string>& texts)
{
    std::vector<std::string> list;
    for (const std::string& text : texts)
        list.push_back(ValidUtf8(text));
    return list;
}

// Chain lists what the server sent, leaf first; a certificate that does not
// decode keeps its place with empty members.
RecordValue Chain(const CertificateChain& chain)
{
    // No certificates at all give a missing value, not an empty list, so the CSV cell is empty
    // rather than 0.
    if (chain.empty())
        return {};
    std::vector<RecordObject> list;
    for (const CertificateBytes& der : chain) {
        const std::optional<CertificateSummary> summary = SummarizeCertificate(der);
        const CertificateSummary facts = summary.value_or(CertificateSummary{});
        // not_after tests summary rather than facts, so a certificate that does not decode gets an
        // empty date instead of a formatted default time.
        list.push_back({{"subject", facts.subject.value_or("")},
                        {"issuer", facts.issuer.value_or("")},
                        {"not_after", summary ? IsoUtcTime(facts.notAfter) : ""},
                        {"sha256", facts.sha256}});
    }
    return list;
}

// TrustFact reads from the trust check, missing when none was made.
template <typename Read>
RecordValue TrustFact(const RecordSource& source, Read read)
{
    return source.result.trust ? RecordValue(read(*source.result.trust)) : RecordValue();
}

RecordValue ProbeName(ProbeKind probe)
{
    switch (probe) {
    case ProbeKind::Classic:
        return "classic";
    case ProbeKind::Modern:
        return "modern";
    case ProbeKind::None:
        break;
    }
    return {};
}

// Both line writers walk this array, so its order is the order of the CSV header and of the JSON
// members, and moving an entry changes both formats. target and status always appear, even when
// empty; the others use TextOrNothing or become missing.
const std::array<RecordField, 27> Fields = {{
    {"target", [](const RecordSource& s) { return Text(s.given); }},
    {"address", [](const RecordSource& s) { return TextOrNothing(s.result.addressText); }},
    {"port", [](const RecordSource& s) { return RecordValue(int64_t{s.result.target.port}); }},
    {"server_name", [](const RecordSource& s) { return TextOrNothing(s.result.target.serverName); }},
    {"subject",
     [](const RecordSource& s) {
         // Both the facts and their subject must be present; otherwise the field is missing.
         return s.result.facts && s.result.facts->subject ? Text(*s.result.facts->subject) : RecordValue();
     }},
    {"issue_date", [](const RecordSource& s) { return FactText(s, [](const auto& f) { return f.issueDate; }); }},
    {"expiry_date", [](const RecordSource& s) { return FactText(s, [](const auto& f) { return f.expiryDate; }); }},
    {"status", [](const RecordSource& s) { return Text(s.result.statusText); }},
    {"status_code", [](const RecordSource& s) { return RecordValue(int64_t{s.result.status}); }},
    {"not_before",
     [](const RecordSource& s) { return FactText(s, [](const auto& f) { return IsoUtcTime(f.notBefore); }); }},
    {"not_after",
     [](const RecordSource& s) { return FactText(s, [](const auto& f) { return IsoUtcTime(f.notAfter); }); }},
    {"days_left",
     [](const RecordSource& s) {
         return s.result.facts ? RecordValue(DaysLeft(s.result.facts->notAfter, s.now)) : RecordValue();
     }},
    {"protocol",
     [](const RecordSource& s) {
         return s.result.protocolVersion ? Text(ProtocolVersionName(*s.result.protocolVersion)) : RecordValue();
     }},
    {"probe", [](const RecordSource& s) { return ProbeName(s.result.probe); }},
    {"sha256", [](const RecordSource& s) { return Digest(s.result.certificate, EVP_sha256()); }},
    {"elapsed_ms", [](const RecordSource& s) { return RecordValue(int64_t{s.result.elapsed.count()}); }},
    {"issuer", [](const RecordSource& s) { return s.leaf ? OptionalText(s.leaf->issuer) : RecordValue(); }},
    {"serial", [](const RecordSource& s) { return LeafText(s, [](const auto& f) { return f.serial; }); }},
    {"sans", [](const RecordSource& s) { return s.leaf ? ListOfTexts(s.leaf->subjectAltNames) : RecordValue(); }},
    {"key", [](const RecordSource& s) { return LeafText(s, [](const auto& f) { return f.key; }); }},
    {"signature_algorithm",
     [](const RecordSource& s) { return LeafText(s, [](const auto& f) { return f.signatureAlgorithm; }); }},
    {"sha1", [](const RecordSource& s) { return Digest(s.result.certificate, EVP_sha1()); }},
    {"chain", [](const RecordSource& s) { return Chain(s.result.chain); }},
    {"trusted", [](const RecordSource& s) { return TrustFact(s, [](const auto& t) { return t.trusted; }); }},
    {"trust_error",
     [](const RecordSource& s) {
         // Missing both when no trust check was made and when the check gave no error text.
         return s.result.trust ? TextOrNothing(s.result.trust->trustError) : RecordValue();
     }},
    {"name_match", [](const RecordSource& s) { return TrustFact(s, [](const auto& t) { return t.nameMatch; }); }},
    {"starttls", [](const RecordSource& s) { return s.result.starttls ? Text(s.result.starttls->name) : RecordValue(); }},
}};

} // namespace

// given and result are kept as references, so both must outlive the source. leaf stays empty when
// no certificate was read, and also when SummarizeCertificate returns nothing for the bytes.
RecordSource::RecordSource(const std::string& given, const ScanResult& result, std::time_t now)
    : given(given), result(result), now(now)
{
    if (!result.certificate.empty())
        leaf = SummarizeCertificate(result.certificate);
}

std::span<const RecordField> RecordFields()
{
    return Fields;
}

std::string IsoUtcTime(std::time_t time)
{
    std::tm calendar{};
    char text[32] = "";
    // When gmtime_r fails the buffer stays empty, so an unrepresentable time gives an empty text.
    if (gmtime_r(&time, &calendar) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &calendar);
    return text;
}

int64_t DaysLeft(std::time_t time, std::time_t now)
{
    const int64_t seconds = static_cast<int64_t>(time) - static_cast<int64_t>(now);
    const int64_t days = seconds / SecondsPerDay;
    // Integer division truncates toward zero, so a negative remainder takes one more day off. One
    // second before now gives 0 - 1 = -1, and 86401 seconds ahead gives 1. Exactly -86400 seconds
    // leaves a remainder of 0 and stays -1.
    return seconds % SecondsPerDay < 0 ? days - 1 : days;
}
