/*
 * Holds the table of protocols that start in plain text and switch to TLS, and runs one of them on
 * a connected socket. Each row gives a name, the ports that select it under auto, and its steps.
 * RunPreamble sends each step's bytes, or the bytes its compose builds, and AwaitReply then
 * receives until the step's reader gives a verdict, which StatusOf maps to a probe code.
 * MatchGreeting recognises a plain-text greeting that arrives after an early TLS hello and returns
 * the row it calls for through PreambleNamed. Rows is static, so every row pointer handed out
 * stays valid for the whole run.
 */
#include "scan/Preamble.h"

#include "scan/HostRules.h"
#include "scan/ProbeSocket.h"
#include "scan/ProbeStatus.h"

#include <algorithm>
#include <array>
#include <cctype>

using namespace std::string_view_literals;

namespace {

// The largest reply a preamble reads; longer ones are not what the protocols send.
constexpr size_t PreambleReplyCapacity = 16384;
// How much of a "220" greeting's first line is read to tell FTP from SMTP.
constexpr size_t GreetingLineLimit = 512;

// Builds the opening stream tag of the first XMPP step, with host as its to attribute;
// streamNamespace is what separates a client stream from a server stream.
std::string XmppHeader(const std::string& host, std::string_view streamNamespace)
{
    return "<?xml version='1.0'?><stream:stream to='" + host + "' xmlns='" + std::string(streamNamespace) +
           "' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
}

std::string XmppClientHeader(const std::string& host)
{
    return XmppHeader(host, "jabber:client");
}

std::string XmppServerHeader(const std::string& host)
{
    return XmppHeader(host, "jabber:server");
}

// Sent as the second XMPP step, once ReadXmppFeatures has seen starttls offered.
constexpr std::string_view XmppStartTls = "<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>";

// LDAP message 1: ExtendedRequest [APPLICATION 23] with requestName [0] the StartTLS OID.
constexpr std::string_view LdapStartTlsRequest = "\x30\x1d\x02\x01\x01\x77\x18\x80\x16"
                                                 "1.3.6.1.4.1.1466.20037"sv;
// SSLRequest: length 8 and the code 1234 5679.
constexpr std::string_view PostgresSslRequest = "\x00\x00\x00\x08\x04\xd2\x16\x2f"sv;
// The SSL request packet (sequence 1, 32 bytes): capabilities LONG_PASSWORD,
// PROTOCOL_41, SSL, SECURE_CONNECTION and PLUGIN_AUTH, 16 MiB packets,
// character set utf8, 23 zero bytes.
constexpr std::string_view MysqlSslRequest =
    "\x20\x00\x00\x01\x01\x8a\x08\x00\x00\x00\x00\x01\x21"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"sv;
// TPKT and X.224 connection request with an RDP negotiation request for TLS or CredSSP.
constexpr std::string_view RdpConnectionRequest =
    "\x03\x00\x00\x13\x0e\xe0\x00\x00\x00\x00\x00\x01\x00\x08\x00\x03\x00\x00\x00"sv;

// A first step with empty text and a reader waits for the server to speak before any command is
// sent.
constexpr std::array<PreambleStep, 3> SmtpSteps = {{
    {"", ReadServiceReady},
    {"EHLO localhost\r\n", ReadSmtpHello},
    {"STARTTLS\r\n", ReadSmtpStartTls},
}};
constexpr std::array<PreambleStep, 3> LmtpSteps = {{
    {"", ReadServiceReady},
    {"LHLO localhost\r\n", ReadSmtpHello},
    {"STARTTLS\r\n", ReadSmtpStartTls},
}};
constexpr std::array<PreambleStep, 3> ImapSteps = {{
    {"", ReadImapGreeting},
    {"A1 CAPABILITY\r\n", ReadImapCapability},
    {"A2 STARTTLS\r\n", ReadImapStartTls},
}};
constexpr std::array<PreambleStep, 3> Pop3Steps = {{
    {"", ReadPop3Greeting},
    {"CAPA\r\n", ReadPop3Capa},
    {"STLS\r\n", ReadPop3Stls},
}};
constexpr std::array<PreambleStep, 2> FtpSteps = {{
    {"", ReadServiceReady},
    {"AUTH TLS\r\n", ReadFtpAuthTls},
}};
// A single step: the request goes out at once and its reply is judged.
constexpr std::array<PreambleStep, 1> LdapSteps = {{{LdapStartTlsRequest, ReadLdapStartTls}}};
// The first XMPP step sends what compose builds, because RunPreamble prefers compose over the
// empty send text.
constexpr std::array<PreambleStep, 2> XmppSteps = {{
    {"", ReadXmppFeatures, XmppClientHeader},
    {XmppStartTls, ReadXmppProceed},
}};
constexpr std::array<PreambleStep, 2> XmppServerSteps = {{
    {"", ReadXmppFeatures, XmppServerHeader},
    {XmppStartTls, ReadXmppProceed},
}};
constexpr std::array<PreambleStep, 1> PostgresSteps = {{{PostgresSslRequest, ReadPostgresSslReply}}};
// The second step has no reader, so RunPreamble returns right after the SSL request and the TLS
// hello follows at once.
constexpr std::array<PreambleStep, 2> MysqlSteps = {{
    {"", ReadMysqlGreeting},
    {MysqlSslRequest, nullptr},
}};
constexpr std::array<PreambleStep, 2> NntpSteps = {{
    {"", ReadNntpGreeting},
    {"STARTTLS\r\n", ReadNntpStartTls},
}};
constexpr std::array<PreambleStep, 2> SieveSteps = {{
    {"", ReadSieveGreeting},
    {"STARTTLS\r\n", ReadSieveStartTls},
}};
// The client speaks first here, and no greeting is awaited.
constexpr std::array<PreambleStep, 1> IrcSteps = {{{"STARTTLS\r\n", ReadIrcStartTls}}};
constexpr std::array<PreambleStep, 1> RdpSteps = {{{RdpConnectionRequest, ReadRdpConnectionConfirm}}};

// PreambleForPort takes the first row that lists a port, so a port listed in two rows selects only
// the earlier one.
constexpr std::array SmtpPorts = {25, 587};
constexpr std::array LmtpPorts = {24};
constexpr std::array ImapPorts = {143};
constexpr std::array Pop3Ports = {110};
constexpr std::array FtpPorts = {21};
constexpr std::array LdapPorts = {389};
constexpr std::array XmppPorts = {5222};
constexpr std::array XmppServerPorts = {5269};
constexpr std::array PostgresPorts = {5432};
constexpr std::array MysqlPorts = {3306};
constexpr std::array NntpPorts = {119};
constexpr std::array SievePorts = {4190};
constexpr std::array IrcPorts = {6667};
constexpr std::array RdpPorts = {3389};

constexpr std::array<Preamble, 14> Rows = {{
    {"smtp", SmtpPorts, SmtpSteps},
    {"lmtp", LmtpPorts, LmtpSteps},
    {"imap", ImapPorts, ImapSteps},
    {"pop3", Pop3Ports, Pop3Steps},
    {"ftp", FtpPorts, FtpSteps},
    {"ldap", LdapPorts, LdapSteps},
    {"xmpp", XmppPorts, XmppSteps},
    {"xmpp-server", XmppServerPorts, XmppServerSteps},
    {"postgres", PostgresPorts, PostgresSteps},
    {"mysql", MysqlPorts, MysqlSteps},
    {"nntp", NntpPorts, NntpSteps},
    {"sieve", SievePorts, SieveSteps},
    {"irc", IrcPorts, IrcSteps},
    {"rdp", RdpPorts, RdpSteps},
}};

// PreambleForPort finds none of these ports, and ExchangeHello never watches for a greeting on
// them.
constexpr std::array ImplicitTlsPorts = {443, 465, 636, 990, 993, 995, 5061};

// AwaitReply keeps receiving on NeedMore, so a NeedMore that reaches this function is folded in
// with Unexpected.
int StatusOf(ReplyVerdict verdict)
{
    switch (verdict) {
    case ReplyVerdict::Done:
        return ProbeOk;
    case ReplyVerdict::Refused:
        return ProbeStartTlsRefused;
    case ReplyVerdict::NotOffered:
        return ProbeStartTlsNotOffered;
    case ReplyVerdict::NeedMore:
    case ReplyVerdict::Unexpected:
        break;
    }
    return ProbeStartTlsUnexpected;
}

// AwaitReply receives into reply until read judges what arrived. A close or a
// reply that fills the buffer before it is whole cannot be read.
int AwaitReply(ProbeSocket& socket, ReplyReader read, std::span<uint8_t> reply, Deadline deadline)
{
    // Each receive appends to the bytes already held, and read always judges everything received
    // from the start of the reply, not only the new bytes.
    size_t filled = 0;
    while (filled < reply.size()) {
        size_t received = 0;
        const int status = socket.Receive(reply.subspan(filled), received, deadline);
        if (status != ProbeOk)
            return status;
        // A receive of 0 bytes means the peer closed, which ends the wait as
        // ProbeStartTlsUnexpected.
        if (received == 0)
            break;
        filled += received;
        const ReplyVerdict verdict = read(reply.first(filled));
        if (verdict != ReplyVerdict::NeedMore)
            return StatusOf(verdict);
    }
    // Reached on a close, or when all of reply fills without a verdict.
    return ProbeStartTlsUnexpected;
}

// Each character of line is upper-cased before it is compared, so "ftp" and "Ftp" match, as does
// "FTP" inside a longer word.
bool ContainsFtp(std::string_view line)
{
    constexpr std::string_view Ftp = "FTP";
    return std::search(line.begin(), line.end(), Ftp.begin(), Ftp.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != line.end();
}

} // namespace

std::span<const Preamble> Preambles()
{
    return Rows;
}

const Preamble* PreambleNamed(std::string_view name)
{
    // The name must match exactly, case included.
    const auto row = std::find_if(Rows.begin(), Rows.end(), [&](const Preamble& p) { return p.name == name; });
    return row == Rows.end() ? nullptr : &*row;
}

const Preamble* PreambleForPort(int port)
{
    const auto row = std::find_if(Rows.begin(), Rows.end(), [&](const Preamble& p) {
        return std::find(p.ports.begin(), p.ports.end(), port) != p.ports.end();
    });
    return row == Rows.end() ? nullptr : &*row;
}

bool IsImplicitTlsPort(int port)
{
    return std::find(ImplicitTlsPorts.begin(), ImplicitTlsPorts.end(), port) != ImplicitTlsPorts.end();
}

GreetingMatch MatchGreeting(std::span<const uint8_t> bytes)
{
    struct Opening {
        std::string_view text;
        const char* protocol;
    };
    static constexpr std::array<Opening, 5> Openings = {{
        {"220 ", "smtp"}, {"220-", "smtp"}, {"* OK", "imap"}, {"+OK", "pop3"}, {"<?xml", "xmpp"}}};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool mayGrow = false;
    for (const Opening& opening : Openings) {
        // Text shorter than an opening can still grow into it only if it is a prefix of that
        // opening: "22" or "* " wait for more, while the first bytes of a TLS record match no
        // opening and give NotGreeting.
        if (text.size() < opening.text.size()) {
            mayGrow = mayGrow || opening.text.starts_with(text);
            continue;
        }
        if (!text.starts_with(opening.text))
            continue;
        // The line is cut at the first line feed, or at 512 bytes when none is found, since npos
        // is larger. With no line feed and fewer than 512 bytes the line may still grow; "220 FTP
        // server ready\r\n" gives the ftp row and any other whole line gives smtp.
        if (opening.text.starts_with("220")) {
            const std::string_view line = text.substr(0, std::min(text.find('\n'), GreetingLineLimit));
            if (line.size() == text.size() && text.size() < GreetingLineLimit)
                return {GreetingMatch::NeedMore, nullptr};
            return {GreetingMatch::Greeting, PreambleNamed(ContainsFtp(line) ? "ftp" : "smtp")};
        }
        // Openings are tried in order, and the first one text begins with decides.
        return {GreetingMatch::Greeting, PreambleNamed(opening.protocol)};
    }
    return {mayGrow ? GreetingMatch::NeedMore : GreetingMatch::NotGreeting, nullptr};
}

std::string PreambleHost(const ScanTarget& target)
{
    // An address given as a literal has no server name, so its text form is used.
    return target.serverName.empty() ? target.address.Text() : target.serverName;
}

int RunPreamble(ProbeSocket& socket, const Preamble& protocol, const std::string& host, Deadline deadline)
{
    // The buffer is reused by every step, and each step's reply is read into it from the start.
    std::array<uint8_t, PreambleReplyCapacity> reply;
    for (const PreambleStep& step : protocol.steps) {
        const std::string composed = step.compose ? step.compose(host) : std::string();
        // composed outlives send within each iteration, so the view stays valid through SendAll.
        const std::string_view send = step.compose ? std::string_view(composed) : step.send;
        const int sent = socket.SendAll({reinterpret_cast<const uint8_t*>(send.data()), send.size()}, deadline);
        if (sent != ProbeOk)
            return sent;
        // A step without a reader goes straight on to the next step, or ends the preamble if it is
        // the last.
        if (step.read) {
            const int status = AwaitReply(socket, step.read, reply, deadline);
            if (status != ProbeOk)
                return status;
        }
    }
    return ProbeOk;
}
