#include "scan/PreambleReplies.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

std::string_view TextOf(Bytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// StartsWith compares the start of text with prefix, ignoring case.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameLetters(text.substr(0, prefix.size()), prefix);
}

// MayStartWith tells whether text, which may still grow, can begin with prefix.
bool MayStartWith(std::string_view text, std::string_view prefix)
{
    const size_t common = std::min(text.size(), prefix.size());
    return SameLetters(text.substr(0, common), prefix.substr(0, common));
}

// StartsWithWord is StartsWith for a word: what follows it is the end or a blank.
bool StartsWithWord(std::string_view text, std::string_view word)
{
    return StartsWith(text, word) && (text.size() == word.size() || text[word.size()] == ' ');
}

// Lines splits the complete lines of text, without their CR LF; rest is what
// follows the last line feed.
std::vector<std::string_view> Lines(std::string_view text, std::string_view& rest)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    rest = text.substr(start);
    return lines;
}

// HasWord tells whether a blank-separated word of text equals word.
bool HasWord(std::string_view text, std::string_view word)
{
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (SameLetters(text.substr(start, end - start), word))
            return true;
        start = end + 1;
    }
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// CodeOf reads the three digits that open a reply line, followed by the end, a
// blank or a dash; nothing when the line does not open so.
std::optional<int> CodeOf(std::string_view line)
{
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return std::nullopt;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-')
        return std::nullopt;
    return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
}

// A reply of SMTP, FTP and NNTP: numbered lines, the last one "CODE " or "CODE".
struct CodedReply {
    ReplyVerdict verdict = ReplyVerdict::NeedMore; // Done once the reply is whole
    int code = 0;
    std::vector<std::string_view> lines;
};

CodedReply ReadCodedReply(Bytes reply)
{
    CodedReply result;
    std::string_view rest;
    result.lines = Lines(TextOf(reply), rest);
    if (result.lines.empty()) {
        // Hostile or foreign bytes fail at once rather than at the buffer's end.
        const bool plausible = std::all_of(rest.begin(), rest.begin() + std::min<size_t>(rest.size(), 3), IsDigit);
        result.verdict = plausible ? ReplyVerdict::NeedMore : ReplyVerdict::Unexpected;
        return result;
    }
    const std::optional<int> code = CodeOf(result.lines.front());
    if (!code) {
        result.verdict = ReplyVerdict::Unexpected;
        return result;
    }
    result.code = *code;
    // FTP lets the lines between the first and the last say anything.
    for (size_t index = 0; index < result.lines.size(); ++index) {
        const std::string_view line = result.lines[index];
        if (CodeOf(line) == code && (line.size() == 3 || line[3] == ' ')) {
            result.lines.resize(index + 1);
            result.verdict = ReplyVerdict::Done;
            return result;
        }
    }
    return result;
}

bool IsFailureCode(int code)
{
    return code >= 400 && code < 600;
}

// JudgeCoded reads a coded reply that succeeds with success, tells a missing
// command by notOffered and a refusal by any other 4xx or 5xx code.
ReplyVerdict JudgeCoded(Bytes reply, int success, std::initializer_list<int> notOffered)
{
    const CodedReply coded = ReadCodedReply(reply);
    if (coded.verdict != ReplyVerdict::Done)
        return coded.verdict;
    if (coded.code == success)
        return ReplyVerdict::Done;
    if (std::find(notOffered.begin(), notOffered.end(), coded.code) != notOffered.end())
        return ReplyVerdict::NotOffered;
    return IsFailureCode(coded.code) ? ReplyVerdict::Refused : ReplyVerdict::Unexpected;
}

// FirstLine judges a reply by its first line once it is whole; prefixes lists
// the openings a line of this reply may have, so others fail at once.
template <typename Judge>
ReplyVerdict FirstLine(Bytes reply, std::initializer_list<std::string_view> openings, Judge judge)
{
    std::string_view rest;
    const std::vector<std::string_view> lines = Lines(TextOf(reply), rest);
    const std::string_view first = lines.empty() ? rest : lines.front();
    const bool plausible =
        std::any_of(openings.begin(), openings.end(), [&](std::string_view opening) { return MayStartWith(first, opening); });
    if (!plausible)
        return ReplyVerdict::Unexpected;
    return lines.empty() ? ReplyVerdict::NeedMore : judge(first);
}

// ImapTagged reads untagged lines up to the line of tag and judges that line by
// its status, with the untagged lines before it.
template <typename Judge>
ReplyVerdict ImapTagged(Bytes reply, std::string_view tag, Judge judge)
{
    std::string_view rest;
    const std::vector<std::string_view> lines = Lines(TextOf(reply), rest);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        if (StartsWith(line, tag) && line.size() > tag.size() && line[tag.size()] == ' ') {
            const std::string_view status = line.substr(tag.size() + 1);
            if (StartsWithWord(status, "OK"))
                return judge(std::span(lines).first(index), true);
            if (StartsWithWord(status, "NO") || StartsWithWord(status, "BAD"))
                return judge(std::span(lines).first(index), false);
            return ReplyVerdict::Unexpected;
        }
        if (!StartsWith(line, "* "))
            return ReplyVerdict::Unexpected;
    }
    return MayStartWith(rest, "* ") || MayStartWith(rest, tag) ? ReplyVerdict::NeedMore : ReplyVerdict::Unexpected;
}

// Contains finds needle in text.
bool Contains(std::string_view text, std::string_view needle)
{
    return text.find(needle) != std::string_view::npos;
}

// XmlStart drops the blanks before an XML reply and tells whether it can be one.
std::optional<std::string_view> XmlStart(Bytes reply)
{
    std::string_view text = TextOf(reply);
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return std::string_view{};
    text.remove_prefix(start);
    if (text.front() != '<')
        return std::nullopt;
    return text;
}

// One BER element: its tag and the bytes of its value.
struct BerElement {
    uint8_t tag = 0;
    Bytes value;
};

// ReadBer reads the element at the start of bytes; nothing when bytes hold too
// little of it, cutShort tells whether that is because it is cut short rather
// than malformed. Lengths beyond four bytes are refused as malformed.
std::optional<BerElement> ReadBer(Bytes bytes, size_t& used, bool& cutShort)
{
    cutShort = true;
    if (bytes.size() < 2)
        return std::nullopt;
    size_t length = bytes[1];
    size_t header = 2;
    if (length & 0x80) {
        const size_t octets = length & 0x7f;
        if (octets == 0 || octets > 4) {
            cutShort = false;
            return std::nullopt;
        }
        if (bytes.size() < 2 + octets)
            return std::nullopt;
        length = 0;
        for (size_t index = 0; index < octets; ++index)
            length = (length << 8) | bytes[2 + index];
        header += octets;
    }
    if (bytes.size() - header < length)
        return std::nullopt;
    used = header + length;
    return BerElement{bytes[0], bytes.subspan(header, length)};
}

// ReadWhole reads an element that must lie whole inside bytes.
std::optional<BerElement> ReadWhole(Bytes bytes, size_t& used)
{
    bool cutShort = false;
    return ReadBer(bytes, used, cutShort);
}

// SmallInteger reads a BER INTEGER or ENUMERATED value of up to four bytes.
std::optional<uint32_t> SmallInteger(Bytes value)
{
    if (value.empty() || value.size() > 4)
        return std::nullopt;
    uint32_t number = 0;
    for (uint8_t byte : value)
        number = (number << 8) | byte;
    return number;
}

constexpr uint8_t BerSequence = 0x30;
constexpr uint8_t BerInteger = 0x02;
constexpr uint8_t BerEnumerated = 0x0a;
constexpr uint8_t LdapExtendedResponse = 0x78; // [APPLICATION 24], constructed
constexpr uint32_t LdapStartTlsMessageId = 1;
constexpr uint32_t LdapSuccess = 0;
constexpr uint32_t LdapProtocolError = 2; // what servers answer an extended operation they lack

constexpr size_t MysqlLargestGreeting = 4096;
constexpr uint8_t MysqlProtocol10 = 10;
constexpr uint8_t MysqlErrorPacket = 0xff;
constexpr uint16_t MysqlClientSsl = 0x0800;

constexpr uint8_t TpktVersion = 3;
constexpr size_t TpktHeader = 4;
constexpr size_t X224ConfirmEnd = 11;     // TPKT header and the X.224 connection confirm
constexpr size_t RdpNegotiationEnd = 19;  // with an 8-byte negotiation response
constexpr uint8_t X224ConnectionConfirm = 0xd0;
constexpr uint8_t RdpNegotiationResponse = 2;
constexpr uint8_t RdpNegotiationFailure = 3;
constexpr uint32_t RdpStandardSecurity = 0;
constexpr uint32_t RdpSslNotAllowed = 2;
constexpr uint32_t RdpSslCertificateMissing = 3;

uint32_t LittleEndian32(Bytes bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

} // namespace

ReplyVerdict ReadServiceReady(Bytes reply)
{
    return JudgeCoded(reply, 220, {});
}

ReplyVerdict ReadSmtpHello(Bytes reply)
{
    const CodedReply coded = ReadCodedReply(reply);
    if (coded.verdict != ReplyVerdict::Done)
        return coded.verdict;
    if (coded.code != 250)
        return JudgeCoded(reply, 250, {500, 502});
    // The greeting line names the server; each line after it one extension.
    const bool offered = std::any_of(coded.lines.begin() + 1, coded.lines.end(), [](std::string_view line) {
        return line.size() > 4 && StartsWithWord(line.substr(4), "STARTTLS");
    });
    return offered ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
}

ReplyVerdict ReadSmtpStartTls(Bytes reply)
{
    return JudgeCoded(reply, 220, {500, 502});
}

ReplyVerdict ReadImapGreeting(Bytes reply)
{
    return FirstLine(reply, {"* OK", "* PREAUTH", "* BYE"}, [](std::string_view line) {
        if (StartsWithWord(line, "* BYE"))
            return ReplyVerdict::Refused;
        return StartsWithWord(line, "* OK") || StartsWithWord(line, "* PREAUTH") ? ReplyVerdict::Done
                                                                                 : ReplyVerdict::Unexpected;
    });
}

ReplyVerdict ReadImapCapability(Bytes reply)
{
    return ImapTagged(reply, "A1", [](std::span<const std::string_view> untagged, bool ok) {
        const bool offered = std::any_of(untagged.begin(), untagged.end(), [](std::string_view line) {
            return StartsWithWord(line, "* CAPABILITY") && HasWord(line, "STARTTLS");
        });
        return ok && offered ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
    });
}

ReplyVerdict ReadImapStartTls(Bytes reply)
{
    return ImapTagged(reply, "A2", [](std::span<const std::string_view>, bool ok) {
        return ok ? ReplyVerdict::Done : ReplyVerdict::Refused;
    });
}

ReplyVerdict ReadPop3Greeting(Bytes reply)
{
    return FirstLine(reply, {"+OK", "-ERR"}, [](std::string_view line) {
        return StartsWith(line, "+OK") ? ReplyVerdict::Done : ReplyVerdict::Refused;
    });
}

ReplyVerdict ReadPop3Capa(Bytes reply)
{
    std::string_view rest;
    const std::vector<std::string_view> lines = Lines(TextOf(reply), rest);
    const ReplyVerdict status = FirstLine(reply, {"+OK", "-ERR"}, [](std::string_view line) {
        return StartsWith(line, "+OK") ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
    });
    if (status != ReplyVerdict::Done)
        return status;
    const auto end = std::find(lines.begin() + 1, lines.end(), ".");
    if (end == lines.end())
        return ReplyVerdict::NeedMore;
    const bool offered =
        std::any_of(lines.begin() + 1, end, [](std::string_view line) { return StartsWithWord(line, "STLS"); });
    return offered ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
}

ReplyVerdict ReadPop3Stls(Bytes reply)
{
    return ReadPop3Greeting(reply);
}

ReplyVerdict ReadFtpAuthTls(Bytes reply)
{
    return JudgeCoded(reply, 234, {500, 502, 504});
}

ReplyVerdict ReadNntpGreeting(Bytes reply)
{
    const ReplyVerdict verdict = JudgeCoded(reply, 200, {});
    return verdict == ReplyVerdict::Unexpected && ReadCodedReply(reply).code == 201 ? ReplyVerdict::Done : verdict;
}

ReplyVerdict ReadNntpStartTls(Bytes reply)
{
    return JudgeCoded(reply, 382, {500, 501});
}

ReplyVerdict ReadSieveGreeting(Bytes reply)
{
    std::string_view rest;
    const std::vector<std::string_view> lines = Lines(TextOf(reply), rest);
    bool offered = false;
    for (const std::string_view line : lines) {
        if (StartsWith(line, "\"")) {
            offered = offered || StartsWith(line, "\"STARTTLS\"");
            continue;
        }
        if (StartsWithWord(line, "OK") || StartsWith(line, "OK ("))
            return offered ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
        return StartsWithWord(line, "NO") || StartsWithWord(line, "BYE") ? ReplyVerdict::Refused
                                                                         : ReplyVerdict::Unexpected;
    }
    const bool plausible = MayStartWith(rest, "\"") || MayStartWith(rest, "OK") || MayStartWith(rest, "NO") ||
                           MayStartWith(rest, "BYE");
    return plausible ? ReplyVerdict::NeedMore : ReplyVerdict::Unexpected;
}

ReplyVerdict ReadSieveStartTls(Bytes reply)
{
    return FirstLine(reply, {"OK", "NO", "BYE"}, [](std::string_view line) {
        return StartsWith(line, "OK") ? ReplyVerdict::Done : ReplyVerdict::Refused;
    });
}

ReplyVerdict ReadIrcStartTls(Bytes reply)
{
    std::string_view rest;
    for (std::string_view line : Lines(TextOf(reply), rest)) {
        if (StartsWith(line, ":")) {
            const size_t blank = line.find(' ');
            line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
        }
        const std::string_view command = line.substr(0, line.find(' '));
        if (command == "670")
            return ReplyVerdict::Done;
        if (command == "691" || command == "ERROR")
            return ReplyVerdict::Refused;
        if (command == "421")
            return ReplyVerdict::NotOffered;
        // Servers greet with notices and other numerics while looking the client up.
        const bool numeric = command.size() == 3 && std::all_of(command.begin(), command.end(), IsDigit);
        if (!numeric && command != "NOTICE" && command != "PING")
            return ReplyVerdict::Unexpected;
    }
    return ReplyVerdict::NeedMore;
}

ReplyVerdict ReadXmppFeatures(Bytes reply)
{
    const std::optional<std::string_view> text = XmlStart(reply);
    if (!text)
        return ReplyVerdict::Unexpected;
    if (Contains(*text, "<stream:error"))
        return ReplyVerdict::Refused;
    const size_t open = text->find("<stream:features");
    if (open == std::string_view::npos)
        return ReplyVerdict::NeedMore;
    const std::string_view features = text->substr(open);
    const size_t tagEnd = features.find('>');
    if (tagEnd == std::string_view::npos)
        return ReplyVerdict::NeedMore;
    const bool empty = features[tagEnd - 1] == '/';
    const size_t close = features.find("</stream:features>");
    if (!empty && close == std::string_view::npos)
        return ReplyVerdict::NeedMore;
    return !empty && Contains(features.substr(0, close), "<starttls") ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
}

ReplyVerdict ReadXmppProceed(Bytes reply)
{
    const std::optional<std::string_view> text = XmlStart(reply);
    if (!text)
        return ReplyVerdict::Unexpected;
    if (StartsWith(*text, "<proceed"))
        return ReplyVerdict::Done;
    if (StartsWith(*text, "<failure") || StartsWith(*text, "<stream:error"))
        return ReplyVerdict::Refused;
    const bool maybe = MayStartWith(*text, "<proceed") || MayStartWith(*text, "<failure") ||
                       MayStartWith(*text, "<stream:error");
    return maybe ? ReplyVerdict::NeedMore : ReplyVerdict::Unexpected;
}

ReplyVerdict ReadLdapStartTls(Bytes reply)
{
    size_t used = 0;
    bool cutShort = false;
    const std::optional<BerElement> message = ReadBer(reply, used, cutShort);
    if (!reply.empty() && reply[0] != BerSequence)
        return ReplyVerdict::Unexpected;
    if (!message)
        return cutShort ? ReplyVerdict::NeedMore : ReplyVerdict::Unexpected;
    const std::optional<BerElement> id = ReadWhole(message->value, used);
    if (!id || id->tag != BerInteger)
        return ReplyVerdict::Unexpected;
    const std::optional<uint32_t> messageId = SmallInteger(id->value);
    const std::optional<BerElement> operation = ReadWhole(message->value.subspan(used), used);
    if (!messageId || !operation || operation->tag != LdapExtendedResponse)
        return ReplyVerdict::Unexpected;
    const std::optional<BerElement> result = ReadWhole(operation->value, used);
    const std::optional<uint32_t> code = result && result->tag == BerEnumerated ? SmallInteger(result->value) : std::nullopt;
    if (!code)
        return ReplyVerdict::Unexpected;
    // Message 0 is the server's notice that it is closing the connection.
    if (*messageId != LdapStartTlsMessageId)
        return *messageId == 0 ? ReplyVerdict::Refused : ReplyVerdict::Unexpected;
    if (*code == LdapSuccess)
        return ReplyVerdict::Done;
    return *code == LdapProtocolError ? ReplyVerdict::NotOffered : ReplyVerdict::Refused;
}

ReplyVerdict ReadPostgresSslReply(Bytes reply)
{
    if (reply.empty())
        return ReplyVerdict::NeedMore;
    switch (reply[0]) {
    case 'S':
        return ReplyVerdict::Done;
    case 'N':
        return ReplyVerdict::NotOffered;
    case 'E':
        return ReplyVerdict::Refused;
    default:
        return ReplyVerdict::Unexpected;
    }
}

ReplyVerdict ReadMysqlGreeting(Bytes reply)
{
    if (reply.size() < 4)
        return ReplyVerdict::NeedMore;
    const size_t length = reply[0] | (reply[1] << 8) | (reply[2] << 16);
    if (length == 0 || length > MysqlLargestGreeting)
        return ReplyVerdict::Unexpected;
    if (reply.size() - 4 < length)
        return ReplyVerdict::NeedMore;
    const Bytes payload = reply.subspan(4, length);
    if (payload[0] == MysqlErrorPacket)
        return ReplyVerdict::Refused;
    if (payload[0] != MysqlProtocol10)
        return ReplyVerdict::Unexpected;
    // The server's version, its end, then connection id (4), scramble (8) and filler (1).
    const auto versionEnd = std::find(payload.begin() + 1, payload.end(), 0);
    const size_t capabilities = static_cast<size_t>(versionEnd - payload.begin()) + 1 + 4 + 8 + 1;
    if (capabilities + 2 > payload.size())
        return ReplyVerdict::Unexpected;
    const uint16_t flags = static_cast<uint16_t>(payload[capabilities] | (payload[capabilities + 1] << 8));
    return flags & MysqlClientSsl ? ReplyVerdict::Done : ReplyVerdict::NotOffered;
}

ReplyVerdict ReadRdpConnectionConfirm(Bytes reply)
{
    if (!reply.empty() && reply[0] != TpktVersion)
        return ReplyVerdict::Unexpected;
    if (reply.size() < TpktHeader)
        return ReplyVerdict::NeedMore;
    const size_t length = (reply[2] << 8) | reply[3];
    if (length < X224ConfirmEnd)
        return ReplyVerdict::Unexpected;
    if (reply.size() < length)
        return ReplyVerdict::NeedMore;
    if ((reply[5] & 0xf0) != X224ConnectionConfirm)
        return ReplyVerdict::Unexpected;
    // A confirm without a negotiation response comes from a server of standard RDP security only.
    if (length < RdpNegotiationEnd)
        return ReplyVerdict::NotOffered;
    const uint32_t value = LittleEndian32(reply.subspan(15, 4));
    switch (reply[11]) {
    case RdpNegotiationResponse:
        return value == RdpStandardSecurity ? ReplyVerdict::NotOffered : ReplyVerdict::Done;
    case RdpNegotiationFailure:
        return value == RdpSslNotAllowed || value == RdpSslCertificateMissing ? ReplyVerdict::NotOffered
                                                                              : ReplyVerdict::Refused;
    default:
        return ReplyVerdict::Unexpected;
    }
}
