#pragma once

#include <cstdint>
#include <span>

// What a preamble's reader makes of the reply bytes received so far.
enum class ReplyVerdict {
    NeedMore,   // the reply is not whole yet
    Done,       // the step succeeded
    Refused,    // the server turned the request down
    NotOffered, // the server does not offer TLS this way
    Unexpected  // the reply is not what the protocol answers
};

// A reader judges the whole reply received so far; it reads only within it and
// keeps no state, so it is fed the grown reply again after each receive.
using ReplyReader = ReplyVerdict (*)(std::span<const uint8_t> reply);

// Line-based protocols. Lines end with LF (CR LF tolerated).
ReplyVerdict ReadServiceReady(std::span<const uint8_t> reply); // 220: SMTP, LMTP and FTP greetings
ReplyVerdict ReadSmtpHello(std::span<const uint8_t> reply);    // EHLO/LHLO: 250 naming STARTTLS
ReplyVerdict ReadSmtpStartTls(std::span<const uint8_t> reply); // 220
ReplyVerdict ReadImapGreeting(std::span<const uint8_t> reply); // * OK or * PREAUTH
ReplyVerdict ReadImapCapability(std::span<const uint8_t> reply); // tag A1, STARTTLS listed
ReplyVerdict ReadImapStartTls(std::span<const uint8_t> reply);   // tag A2 OK
ReplyVerdict ReadPop3Greeting(std::span<const uint8_t> reply);   // +OK
ReplyVerdict ReadPop3Capa(std::span<const uint8_t> reply);       // +OK, lines to ".", STLS listed
ReplyVerdict ReadPop3Stls(std::span<const uint8_t> reply);       // +OK
ReplyVerdict ReadFtpAuthTls(std::span<const uint8_t> reply);     // 234
ReplyVerdict ReadNntpGreeting(std::span<const uint8_t> reply);   // 200 or 201
ReplyVerdict ReadNntpStartTls(std::span<const uint8_t> reply);   // 382
ReplyVerdict ReadSieveGreeting(std::span<const uint8_t> reply);  // capabilities naming "STARTTLS", then OK
ReplyVerdict ReadSieveStartTls(std::span<const uint8_t> reply);  // OK
ReplyVerdict ReadIrcStartTls(std::span<const uint8_t> reply);    // 670, after notices
ReplyVerdict ReadXmppFeatures(std::span<const uint8_t> reply);   // stream features naming starttls
ReplyVerdict ReadXmppProceed(std::span<const uint8_t> reply);    // <proceed/>

// Binary protocols.
ReplyVerdict ReadLdapStartTls(std::span<const uint8_t> reply);       // ExtendedResponse, resultCode 0
ReplyVerdict ReadPostgresSslReply(std::span<const uint8_t> reply);   // 'S'
ReplyVerdict ReadMysqlGreeting(std::span<const uint8_t> reply);      // handshake with CLIENT_SSL
ReplyVerdict ReadRdpConnectionConfirm(std::span<const uint8_t> reply); // TLS-based protocol selected
