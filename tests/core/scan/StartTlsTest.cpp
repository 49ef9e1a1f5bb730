/*
 * Checks ScanHost's switch to TLS against StartTlsFake servers that play a scripted plain-text
 * conversation and then relay the connection to one shared openssl s_server. Script builders
 * (Smtp, Imap, Answer, Xmpp) turn greetings, awaited client text and answers into PlainStep lists;
 * ProtocolCases holds one working conversation per preamble. The rest of the scripts end early,
 * with a refusal, a missing offer or garbage, and each of these must give its own status.
 * SetUpTestSuite starts the shared peer once, and every Scan call builds a fresh fake that
 * forwards to it. The PreambleTable tests check the port table, greeting recognition and choice
 * names without any network.
 */
#include "scan/Preamble.h"
#include "scan/ProbeStatus.h"
#include "scan/ScanHost.h"
#include "support/LoopbackListener.h"
#include "support/StartTlsFake.h"
#include "support/TestCertificate.h"
#include "support/TlsPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using Script = std::vector<PlainStep>;

// Builds a string from raw byte values so that bytes such as 0x00 survive; a string literal would
// end at the first 0x00.
std::string Bytes(std::initializer_list<uint8_t> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The answers of the fakes, shared by the rows that play them.
const std::string SmtpGreeting = "220 mail.fake ESMTP\r\n";
// The last line, "250 STARTTLS", both ends the reply and offers the switch; the failure case below
// replaces it with "250 8BITMIME".
const std::string SmtpCapabilities = "250-mail.fake\r\n250-PIPELINING\r\n250 STARTTLS\r\n";
const std::string XmppFeatures =
    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' "
    "id='1' from='fake' version='1.0'><stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'>"
    "<required/></starttls></stream:features>";
// The fake waits for this text, which ends the client's stream header, before it sends its
// features.
const std::string XmppHeaderEnd = "version='1.0'>";
// The end of the SSLRequest, the StartTLS OID and the MySQL SSL request.
const std::string PostgresRequestEnd = Bytes({0x04, 0xd2, 0x16, 0x2f});
const std::string LdapRequestEnd = "20037";
// MysqlRequestEnd is 23 zero bytes, and the fake waits for all of them before it relays.
const std::string MysqlRequestEnd(23, '\0');
const std::string RdpRequestEnd = Bytes({0x03, 0x00, 0x00, 0x00});

// LdapResult is an ExtendedResponse to message id with resultCode code.
std::string LdapResult(uint8_t id, uint8_t code)
{
    return Bytes({0x30, 0x0c, 0x02, 0x01, id, 0x78, 0x07, 0x0a, 0x01, code, 0x04, 0x00, 0x04, 0x00});
}

// MysqlGreeting is a protocol 10 handshake with the lower capability flags given.
std::string MysqlGreeting(uint16_t capabilities)
{
    std::string payload = "\x0a" "8.0.36-fake";
    payload += Bytes({0, 7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0});
    // The 16-bit capabilities go in low byte first, so 0xf7ff gives 0xff and then 0xf7.
    payload += Bytes({static_cast<uint8_t>(capabilities & 0xff), static_cast<uint8_t>(capabilities >> 8), 0x21, 2, 0,
                      0xff, 0xff});
    // The first byte of the four-byte header is payload.size(), and the other three are zero; the
    // payload stays well under 256 bytes.
    return Bytes({static_cast<uint8_t>(payload.size()), 0, 0, 0}) + payload;
}

// RdpConfirm is a connection confirm whose negotiation data has type and value.
std::string RdpConfirm(uint8_t type, uint8_t value)
{
    return Bytes({0x03, 0x00, 0x00, 0x13, 0x0e, 0xd0, 0x00, 0x00, 0x12, 0x34, 0x00, type, 0x00, 0x08, 0x00, value,
                  0x00, 0x00, 0x00});
}

Script Smtp(const std::string& greeting, const std::string& capabilities, const std::string& answer)
{
    // After greeting, the fake waits for the end of the client's first line, sends the
    // capabilities, waits for the STARTTLS line, answers, and then relays to the TLS peer. With an
    // empty answer, the scan must stop before it.
    return {PlainStep::Say(greeting),      PlainStep::Await("\r\n"),         PlainStep::Say(capabilities),
            PlainStep::Await("STARTTLS\r\n"), PlainStep::Say(answer), PlainStep::Relay()};
}

Script Imap(const std::string& greeting, const std::string& capabilities, const std::string& answer)
{
    // Like Smtp, except that both waits take any line, because the client's command tags or words
    // differ between IMAP and POP3.
    return {PlainStep::Say(greeting),  PlainStep::Await("\r\n"), PlainStep::Say(capabilities),
            PlainStep::Await("\r\n"), PlainStep::Say(answer),   PlainStep::Relay()};
}

Script Answer(const std::string& greeting, const std::string& awaited, const std::string& answer)
{
    Script script;
    // An empty greeting leaves the first word to the client, as for LDAP, PostgreSQL and RDP.
    if (!greeting.empty())
        script.push_back(PlainStep::Say(greeting));
    script.insert(script.end(), {PlainStep::Await(awaited), PlainStep::Say(answer), PlainStep::Relay()});
    return script;
}

Script Xmpp(const std::string& features, const std::string& answer)
{
    // "/>" ends the client's empty starttls element, which the fake answers with proceed or
    // failure.
    return {PlainStep::Await(XmppHeaderEnd), PlainStep::Say(features), PlainStep::Await("/>"), PlainStep::Say(answer),
            PlainStep::Relay()};
}

const std::string XmppProceed = "<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>";

struct ProtocolCase {
    const char* protocol;
    Script script;
};

// One conversation per protocol that ends in the switch to TLS.
std::vector<ProtocolCase> ProtocolCases()
{
    // Each row names a preamble and the script that leads to a relay. The test below requires
    // exactly as many rows as Preambles() has entries, so a new preamble needs a row here.
    return {
        {"smtp", Smtp(SmtpGreeting, SmtpCapabilities, "220 go ahead\r\n")},
        {"lmtp", Smtp("220 lmtp.fake LMTP\r\n", "250-lmtp.fake\r\n250 STARTTLS\r\n", "220 ready\r\n")},
        {"imap", Imap("* OK ready\r\n", "* CAPABILITY IMAP4rev1 STARTTLS\r\nA1 OK done\r\n", "A2 OK begin\r\n")},
        {"pop3", Imap("+OK ready\r\n", "+OK\r\nUSER\r\nSTLS\r\n.\r\n", "+OK begin\r\n")},
        {"ftp", Answer("220-Welcome\r\n to the fake\r\n220 FTP ready\r\n", "\r\n", "234 AUTH TLS ok\r\n")},
        {"ldap", Answer("", LdapRequestEnd, LdapResult(1, 0))},
        {"xmpp", Xmpp(XmppFeatures, XmppProceed)},
        {"xmpp-server", Xmpp(XmppFeatures, XmppProceed)},
        {"postgres", Answer("", PostgresRequestEnd, "S")},
        {"mysql", {PlainStep::Say(MysqlGreeting(0xffff)), PlainStep::Await(MysqlRequestEnd), PlainStep::Relay()}},
        {"nntp", Answer("200 news ready\r\n", "\r\n", "382 Continue with TLS negotiation\r\n")},
        {"sieve", Answer("\"IMPLEMENTATION\" \"fake\"\r\n\"SIEVE\" \"fileinto\"\r\n\"STARTTLS\"\r\nOK \"ready\"\r\n",
                         "\r\n", "OK \"begin\"\r\n")},
        {"irc", Answer(":irc.fake NOTICE * :*** Looking up your hostname\r\n", "STARTTLS\r\n",
                       ":irc.fake 670 * :STARTTLS successful, go ahead\r\n")},
        {"rdp", Answer("", RdpRequestEnd, RdpConfirm(2, 1))},
    };
}

// StartTlsTest runs one openssl s_server for every fake to hand the connection to.
class StartTlsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The files go in the build folder under a fixed name, so each run overwrites the ones
        // before it.
        const std::filesystem::path folder = std::filesystem::path(VANTOREL_BINARY_DIR) / "starttls-files";
        std::filesystem::create_directories(folder);
        CertificateRequest request;
        request.subject = {{"CN", "starttls.fake"}};
        request.notBefore = UtcTime(2024, 1, 1);
        request.notAfter = UtcTime(2097, 1, 1);
        request.key = KeyKind::EcP256;
        const TestCertificate certificate = TestCertificate::Make(request);
        certificate.WritePemFiles(folder / "fake.pem", folder / "fake.key");
        // Heap pointers in static members keep the certificate and the peer alive across every
        // test in the suite; TearDownTestSuite deletes both.
        s_der = new std::vector<uint8_t>(certificate.Der());
        s_peer = new TlsPeer("openssl",
                             {"s_server", "-accept", "{port}", "-www", "-quiet", "-cert", folder / "fake.pem", "-key",
                              folder / "fake.key"},
                             folder / "s_server.log");
    }
    static void TearDownTestSuite()
    {
        delete s_peer;
        delete s_der;
    }
    // Every test depends on the shared peer, so it fails early here rather than on each scan.
    void SetUp() override { ASSERT_TRUE(s_peer->IsReady()) << "openssl s_server did not start"; }

    // Scan scans a fake playing script with the choice given.
    static ScanResult Scan(const Script& script, StartTlsChoice choice,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        // The fake forwards its connection to the shared s_server once its script reaches Relay,
        // and it is destroyed when Scan returns.
        StartTlsFake fake(script, s_peer->Port());
        ScanTarget target = LoopbackTarget(fake.Port());
        target.starttls = choice;
        ScanOptions options;
        options.timeout = timeout;
        return ScanHost(target, options, ScanStop());
    }

    static StartTlsChoice Named(const char* protocol)
    {
        return {StartTlsChoice::Protocol, PreambleNamed(protocol)};
    }

    static inline TlsPeer* s_peer = nullptr;
    static inline std::vector<uint8_t>* s_der = nullptr;
};

} // namespace

TEST_F(StartTlsTest, EveryProtocolHandsTheConnectionToTheProbes)
{
    const std::vector<ProtocolCase> cases = ProtocolCases();
    // The count check ties this table to Preambles(): a preamble without a row fails here and not
    // silently.
    ASSERT_EQ(cases.size(), Preambles().size());
    for (const ProtocolCase& row : cases) {
        SCOPED_TRACE(row.protocol);
        const ScanResult result = Scan(row.script, Named(row.protocol));
        EXPECT_EQ(result.status, ProbeOk) << result.statusText;
        EXPECT_EQ(result.certificate, *s_der);
        ASSERT_NE(result.starttls, nullptr);
        // The preamble is read back from the result, so a scan that worked without using it still
        // fails.
        EXPECT_STREQ(result.starttls->name, row.protocol);
    }
}

TEST_F(StartTlsTest, TheClassicHelloFollowsThePreambleToo)
{
    const std::filesystem::path folder = std::filesystem::path(VANTOREL_BINARY_DIR) / "starttls-files";
    CertificateRequest request;
    request.subject = {{"CN", "classic.fake"}};
    request.notBefore = UtcTime(2024, 1, 1);
    request.notAfter = UtcTime(2097, 1, 1);
    const TestCertificate certificate = TestCertificate::Make(request);
    certificate.WritePemFiles(folder / "classic.pem", folder / "classic.key");
    // The priority string widens NORMAL with TLS 1.0 and the listed ciphers and algorithms; this
    // server replaces the shared s_server for this test alone.
    TlsPeer classic("gnutls-serv",
                    {"--port", "{port}", "--priority", "NORMAL:+VERS-TLS1.0:+3DES-CBC:+ARCFOUR-128:+MD5:+RSA",
                     "--x509certfile", folder / "classic.pem", "--x509keyfile", folder / "classic.key"},
                    folder / "classic.log");
    ASSERT_TRUE(classic.IsReady());
    StartTlsFake fake(Smtp(SmtpGreeting, SmtpCapabilities, "220 go ahead\r\n"), classic.Port());
    ScanTarget target = LoopbackTarget(fake.Port());
    target.starttls = Named("smtp");
    ScanOptions options;
    // classicOnly leaves only the classic probe, so the certificate has to come through the
    // preamble on that probe's own connection.
    options.classicOnly = true;
    const ScanResult result = ScanHost(target, options, ScanStop());
    EXPECT_EQ(result.status, ProbeOk) << result.statusText;
    EXPECT_EQ(result.certificate, certificate.Der());
    EXPECT_EQ(result.probe, ProbeKind::Classic);
    ASSERT_NE(result.starttls, nullptr);
    EXPECT_STREQ(result.starttls->name, "smtp");
}

TEST_F(StartTlsTest, RefusalsMissingOffersAndGarbageHaveTheirOwnStatus)
{
    struct Case {
        const char* label;
        const char* protocol;
        Script script;
        int status;
    };
    const std::vector<Case> cases = {
        {"smtp refuses", "smtp", Smtp(SmtpGreeting, SmtpCapabilities, "454 TLS not available\r\n"),
         ProbeStartTlsRefused},
        {"smtp lacks STARTTLS", "smtp", Smtp(SmtpGreeting, "250-mail.fake\r\n250 8BITMIME\r\n", ""),
         ProbeStartTlsNotOffered},
        {"smtp greets with HTTP", "smtp", {PlainStep::Say("HTTP/1.1 400 Bad Request\r\n\r\n")},
         ProbeStartTlsUnexpected},
        {"smtp closes after the greeting", "smtp", {PlainStep::Say(SmtpGreeting)}, ProbeStartTlsUnexpected},
        {"imap refuses", "imap", Imap("* OK ready\r\n", "* CAPABILITY IMAP4rev1 STARTTLS\r\nA1 OK\r\n", "A2 NO no\r\n"),
         ProbeStartTlsRefused},
        {"imap lacks STARTTLS", "imap", Imap("* OK ready\r\n", "* CAPABILITY IMAP4rev1\r\nA1 OK\r\n", ""),
         ProbeStartTlsNotOffered},
        {"imap garbage", "imap", Imap("* OK ready\r\n", "hello there\r\n", ""), ProbeStartTlsUnexpected},
        {"imap says bye", "imap", {PlainStep::Say("* BYE too many connections\r\n")}, ProbeStartTlsRefused},
        {"pop3 refuses", "pop3", Imap("+OK ready\r\n", "+OK\r\nSTLS\r\n.\r\n", "-ERR not now\r\n"),
         ProbeStartTlsRefused},
        {"pop3 lacks STLS", "pop3", Imap("+OK ready\r\n", "+OK\r\nUSER\r\n.\r\n", ""), ProbeStartTlsNotOffered},
        {"ftp lacks AUTH TLS", "ftp", Answer("220 ftp\r\n", "\r\n", "502 Command not implemented\r\n"),
         ProbeStartTlsNotOffered},
        {"ftp refuses", "ftp", Answer("220 ftp\r\n", "\r\n", "534 Policy forbids it\r\n"), ProbeStartTlsRefused},
        {"ldap lacks StartTLS", "ldap", Answer("", LdapRequestEnd, LdapResult(1, 2)), ProbeStartTlsNotOffered},
        {"ldap refuses", "ldap", Answer("", LdapRequestEnd, LdapResult(1, 52)), ProbeStartTlsRefused},
        {"ldap disconnects", "ldap", Answer("", LdapRequestEnd, LdapResult(0, 52)), ProbeStartTlsRefused},
        {"ldap garbage", "ldap", Answer("", LdapRequestEnd, "\x30\x85garbage"), ProbeStartTlsUnexpected},
        {"xmpp lacks starttls", "xmpp", Xmpp("<stream:stream><stream:features><bind/></stream:features>", ""),
         ProbeStartTlsNotOffered},
        {"xmpp refuses", "xmpp", Xmpp(XmppFeatures, "<failure xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>"),
         ProbeStartTlsRefused},
        {"xmpp garbage", "xmpp", Xmpp("SSH-2.0-OpenSSH\r\n", ""), ProbeStartTlsUnexpected},
        {"postgres lacks SSL", "postgres", Answer("", PostgresRequestEnd, "N"), ProbeStartTlsNotOffered},
        {"postgres garbage", "postgres", Answer("", PostgresRequestEnd, "X"), ProbeStartTlsUnexpected},
        {"mysql lacks SSL", "mysql", {PlainStep::Say(MysqlGreeting(0xf7ff))}, ProbeStartTlsNotOffered},
        {"mysql refuses", "mysql", {PlainStep::Say(Bytes({5, 0, 0, 0, 0xff, 0x69, 0x04, '#', 'H'}))},
         ProbeStartTlsRefused},
        {"nntp refuses", "nntp", Answer("200 news\r\n", "\r\n", "580 Can not initiate TLS negotiation\r\n"),
         ProbeStartTlsRefused},
        {"sieve lacks STARTTLS", "sieve", {PlainStep::Say("\"IMPLEMENTATION\" \"fake\"\r\nOK\r\n")},
         ProbeStartTlsNotOffered},
        {"irc lacks STARTTLS", "irc", Answer("", "STARTTLS\r\n", ":irc.fake 421 * STARTTLS :Unknown command\r\n"),
         ProbeStartTlsNotOffered},
        {"irc refuses", "irc", Answer("", "STARTTLS\r\n", ":irc.fake 691 * :STARTTLS failed\r\n"),
         ProbeStartTlsRefused},
        {"rdp offers standard security only", "rdp", Answer("", RdpRequestEnd, RdpConfirm(2, 0)),
         ProbeStartTlsNotOffered},
        {"rdp requires more", "rdp", Answer("", RdpRequestEnd, RdpConfirm(3, 5)), ProbeStartTlsRefused},
        {"rdp garbage", "rdp", Answer("", RdpRequestEnd, "HTTP/1.0 400\r\n"), ProbeStartTlsUnexpected},
    };
    // Every row must fail without a certificate, with the status text that ProbeStatusText gives
    // for its status, and with the preamble still named in the result.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.label);
        const ScanResult result = Scan(row.script, Named(row.protocol));
        EXPECT_EQ(result.status, row.status) << result.statusText;
        EXPECT_EQ(result.statusText, ProbeStatusText(row.status));
        EXPECT_TRUE(result.certificate.empty());
        ASSERT_NE(result.starttls, nullptr);
        EXPECT_STREQ(result.starttls->name, row.protocol);
    }
}

TEST_F(StartTlsTest, AutoFollowsAPlainTextGreetingOnAnyPort)
{
    struct Case {
        const char* greeting;
        Script script;
        const char* protocol; // nullptr: TLS from the start
    };
    const std::vector<Case> cases = {
        {"SMTP", Smtp(SmtpGreeting, SmtpCapabilities, "220 go ahead\r\n"), "smtp"},
        {"FTP", Answer("220 (vsFTPd 3.0.3)\r\n", "AUTH TLS\r\n", "234 ok\r\n"), "ftp"},
        {"IMAP", Imap("* OK ready\r\n", "* CAPABILITY IMAP4rev1 STARTTLS\r\nA1 OK\r\n", "A2 OK begin\r\n"), "imap"},
        {"POP3", Imap("+OK ready\r\n", "+OK\r\nSTLS\r\n.\r\n", "+OK begin\r\n"), "pop3"},
        {"TLS", {PlainStep::Relay()}, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.greeting);
        // StartTlsChoice{} is auto; the fake's port is not one PreambleForPort knows, so only the
        // greeting can pick the preamble.
        const ScanResult result = Scan(row.script, StartTlsChoice{});
        EXPECT_EQ(result.status, ProbeOk) << result.statusText;
        EXPECT_EQ(result.certificate, *s_der);
        // EXPECT_STREQ counts two null pointers as equal, so the TLS row passes only when no
        // preamble was used.
        EXPECT_STREQ(result.starttls ? result.starttls->name : nullptr, row.protocol);
    }
}

TEST_F(StartTlsTest, NoneSendsTheHelloToAGreetingServer)
{
    // With None, the hello goes out without a preamble, so the SMTP greeting comes back where a
    // ServerHello was expected; the one-second timeout keeps the scan short.
    const ScanResult result = Scan(Smtp(SmtpGreeting, SmtpCapabilities, "220 go ahead\r\n"), {StartTlsChoice::None},
                                   std::chrono::milliseconds(1000));
    EXPECT_EQ(result.statusText, ProbeStatusText(ProbeNotServerHello));
    EXPECT_EQ(result.starttls, nullptr);
}

TEST(PreambleTable, AutoPicksThePreambleByPort)
{
    const std::vector<std::pair<int, const char*>> cases = {
        {25, "smtp"},    {587, "smtp"},  {24, "lmtp"},     {143, "imap"},  {110, "pop3"},
        {21, "ftp"},     {389, "ldap"},  {5222, "xmpp"},   {5269, "xmpp-server"},
        {5432, "postgres"}, {3306, "mysql"}, {119, "nntp"}, {4190, "sieve"}, {6667, "irc"},
        {3389, "rdp"},
    };
    for (const auto& [port, protocol] : cases) {
        SCOPED_TRACE(port);
        // Checked before the name is read, since a null result would be dereferenced.
        ASSERT_NE(PreambleForPort(port), nullptr);
        EXPECT_STREQ(PreambleForPort(port)->name, protocol);
        EXPECT_FALSE(IsImplicitTlsPort(port));
    }
    // Ports where TLS starts at once have no preamble and count as implicit TLS; 8443 below is in
    // neither list.
    for (int port : {443, 465, 993, 995, 636, 990, 5061}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(PreambleForPort(port), nullptr);
        EXPECT_TRUE(IsImplicitTlsPort(port));
    }
    EXPECT_EQ(PreambleForPort(8443), nullptr);
    EXPECT_FALSE(IsImplicitTlsPort(8443));
}

TEST(PreambleTable, GreetingsNameTheirProtocol)
{
    struct Case {
        std::string bytes;
        GreetingMatch::Kind kind;
        const char* protocol;
    };
    const std::vector<Case> cases = {
        {"220 mail.example ESMTP Postfix\r\n", GreetingMatch::Greeting, "smtp"},
        {"220-mail.example ESMTP\r\n", GreetingMatch::Greeting, "smtp"},
        {"220 ProFTPD Server ready\r\n", GreetingMatch::Greeting, "ftp"},
        {"220---------- Welcome to Pure-FTPd\r\n", GreetingMatch::Greeting, "ftp"},
        {"* OK [CAPABILITY IMAP4rev1] ready\r\n", GreetingMatch::Greeting, "imap"},
        {"+OK POP3 ready\r\n", GreetingMatch::Greeting, "pop3"},
        {"<?xml version='1.0'?>", GreetingMatch::Greeting, "xmpp"},
        {"220 mail.example ESMTP", GreetingMatch::NeedMore, nullptr}, // FTP or SMTP: the line tells
        {"+O", GreetingMatch::NeedMore, nullptr},
        {"<?x", GreetingMatch::NeedMore, nullptr},
        {Bytes({0x16, 0x03, 0x03, 0x00, 0x5a}), GreetingMatch::NotGreeting, nullptr},
        {Bytes({0x15, 0x03, 0x01, 0x00, 0x02, 0x02, 0x46}), GreetingMatch::NotGreeting, nullptr},
        {"HTTP/1.1 400 Bad Request\r\n", GreetingMatch::NotGreeting, nullptr},
        {"221 bye\r\n", GreetingMatch::NotGreeting, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.bytes);
        // The string's bytes are passed as a pointer and length, so the zero bytes of the TLS
        // records count as well.
        const GreetingMatch match =
            MatchGreeting({reinterpret_cast<const uint8_t*>(row.bytes.data()), row.bytes.size()});
        EXPECT_EQ(match.kind, row.kind);
        EXPECT_STREQ(match.protocol ? match.protocol->name : nullptr, row.protocol);
    }
    // A 220 line that never ends is judged once enough of it has arrived.
    const std::string endless = "220 " + std::string(600, 'x');
    // Only the kind is checked: after 600 bytes with no line end, MatchGreeting still answers
    // Greeting rather than NeedMore.
    EXPECT_EQ(MatchGreeting({reinterpret_cast<const uint8_t*>(endless.data()), endless.size()}).kind,
              GreetingMatch::Greeting);
}

TEST(PreambleTable, ChoicesReadBackByName)
{
    // "auto" reads back as the default choice, and an unknown name gives nullopt rather than a
    // default.
    EXPECT_EQ(ReadStartTlsChoice("auto"), StartTlsChoice{});
    EXPECT_EQ(ReadStartTlsChoice("none"), StartTlsChoice{StartTlsChoice::None});
    EXPECT_EQ(ReadStartTlsChoice("gopher"), std::nullopt);
    for (const Preamble& row : Preambles()) {
        SCOPED_TRACE(row.name);
        const std::optional<StartTlsChoice> choice = ReadStartTlsChoice(row.name);
        ASSERT_TRUE(choice);
        // The choice must point at this very table row, not at a copy of it, and its name must
        // read back unchanged.
        EXPECT_EQ(choice->protocol, &row);
        EXPECT_EQ(StartTlsChoiceName(*choice), row.name);
    }
}
