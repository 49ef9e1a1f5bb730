#include "report/ResultRecord.h"

#include "tls/TlsNames.h"
#include "util/Utf8Text.h"

#include <openssl/evp.h>

#include <array>

namespace {

constexpr int64_t SecondsPerDay = 86400;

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

std::string LowercaseHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

RecordValue Sha256(const std::vector<uint8_t>& der)
{
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (der.empty() || EVP_Digest(der.data(), der.size(), hash, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return LowercaseHex(hash, length);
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

const std::array<RecordField, 16> Fields = {{
    {"target", [](const RecordSource& s) { return Text(s.given); }},
    {"address", [](const RecordSource& s) { return TextOrNothing(s.result.addressText); }},
    {"port", [](const RecordSource& s) { return RecordValue(int64_t{s.result.target.port}); }},
    {"server_name", [](const RecordSource& s) { return TextOrNothing(s.result.target.serverName); }},
    {"subject",
     [](const RecordSource& s) {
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
    {"sha256", [](const RecordSource& s) { return Sha256(s.result.certificate); }},
    {"elapsed_ms", [](const RecordSource& s) { return RecordValue(int64_t{s.result.elapsed.count()}); }},
}};

} // namespace

std::span<const RecordField> RecordFields()
{
    return Fields;
}

std::string IsoUtcTime(std::time_t time)
{
    std::tm calendar{};
    char text[32] = "";
    if (gmtime_r(&time, &calendar) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &calendar);
    return text;
}

int64_t DaysLeft(std::time_t time, std::time_t now)
{
    const int64_t seconds = static_cast<int64_t>(time) - static_cast<int64_t>(now);
    const int64_t days = seconds / SecondsPerDay;
    return seconds % SecondsPerDay < 0 ? days - 1 : days;
}
