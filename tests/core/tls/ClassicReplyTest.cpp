/*
 * Checks the two readers of a reply to the classic hello. LocateClassicCertificate finds where the
 * first certificate lies in the received bytes, or returns the probe status that ends the probe.
 * ReadClassicServerHello takes version and cipher suite from a ServerHello only when that message
 * is whole. Replies are built from TlsBytes pieces, then Cut truncates them and WithByte
 * overwrites one byte, so each case differs from a well-formed reply in one place.
 */
#include "tls/ClassicReply.h"
#include "scan/ProbeStatus.h"
#include "support/TlsBytes.h"

#include <gtest/gtest.h>

namespace {

// Every certificate here is 120 bytes of one value, so expected lengths are 120 unless a case
// overrides the stated length.
const Bytes Certificate = Filler(120, 0xC3);

// One handshake record holding the ServerHello, then the Certificate. The record header takes 5
// bytes and the handshake header 4, then comes the ServerHello body. After it come the
// Certificate's type and 3-byte length, the 3-byte list length and the 3-byte entry length. So the
// certificate starts at 9 + serverHelloLength + 10. statedLength goes into the entry length and
// may differ from the 120 bytes actually present.
Bytes SameRecord(size_t serverHelloLength, uint32_t statedLength = 120)
{
    return TlsRecord(22, Concat({ServerHelloMessage(serverHelloLength), CertificateMessage(Certificate, statedLength)}));
}

Bytes NextRecord(size_t serverHelloLength, uint8_t recordType = 22, uint8_t messageType = 11)
{
    // Offset 5 is the handshake type of this record's message, right behind its 5-byte record
    // header; overwriting it gives the cases with a message other than Certificate.
    Bytes certificateRecord = TlsRecord(recordType, CertificateMessage(Certificate, 120));
    certificateRecord[5] = messageType;
    // The certificate starts 5 bytes later than in SameRecord, behind the second record header: 9
    // + 70 + 5 + 10 for a 70-byte ServerHello.
    return Concat({TlsRecord(22, ServerHelloMessage(serverHelloLength)), certificateRecord});
}

// ServerHelloBody is a well-formed ServerHello body of version and suite with a
// session id of sessionIdLength bytes, followed by extensions when given.
Bytes ServerHelloBody(uint16_t version, uint16_t suite, uint8_t sessionIdLength, const Bytes& extensions = {})
{
    // Field order: version, 32-byte random, session id length and id, suite, one null compression
    // method, then the extensions block as given.
    return Concat({BigEndian(version, 2), Filler(32, 0x11), {sessionIdLength}, Filler(sessionIdLength, 0x22),
                   BigEndian(suite, 2), {0}, extensions});
}

Bytes Cut(Bytes bytes, size_t size)
{
    // bytes is taken by value, so the caller's reply stays whole; the cases only ever shrink it.
    bytes.resize(size);
    return bytes;
}

Bytes WithByte(Bytes bytes, size_t offset, uint8_t value)
{
    bytes[offset] = value;
    return bytes;
}

} // namespace

// Each reply is held in a buffer of exactly its own size, so any read past what
// was received shows under AddressSanitizer.
TEST(LocateClassicCertificate, FindsTheFirstCertificateOrTheCodeThatEndsTheProbe)
{
    // offset and length are compared only when status is ProbeOk; capacity is the largest stated
    // certificate length accepted, as the 10240 and 10241 cases show.
    struct Case {
        const char* name;
        Bytes reply;
        size_t capacity;
        int status;
        size_t offset;
        size_t length;
    };
    // Byte 6 is the high byte of the ServerHello's 24-bit length, and byte 86 (9 + 70 + 7) is the
    // high byte of the entry length. Setting either still gives ProbeOk, since only the low 16
    // bits count. Cut(SameRecord(100), 119) ends exactly where the certificate would start, at 9 +
    // 100 + 10, and still gives ProbeOk: the locator needs the length, not the certificate bytes.
    // A 191-byte ServerHello is accepted; a 192-byte one is not.
    const Case cases[] = {
        {"nothing received", {}, 10240, ProbeReplyTooShort, 0, 0},
        {"89 bytes", Cut(SameRecord(100), 89), 10240, ProbeReplyTooShort, 0, 0},
        {"alert record", WithByte(SameRecord(100), 0, 21), 10240, ProbeNotServerHello, 0, 0},
        {"handshake other than ServerHello", WithByte(SameRecord(100), 5, 1), 10240, ProbeNotServerHello, 0, 0},
        {"same record, ServerHello 191", SameRecord(191), 10240, ProbeOk, 9 + 191 + 10, 120},
        {"same record, ServerHello 70", SameRecord(70), 10240, ProbeOk, 9 + 70 + 10, 120},
        {"next record", NextRecord(70), 10240, ProbeOk, 9 + 70 + 5 + 10, 120},
        {"only the low 16 bits of the ServerHello length", WithByte(SameRecord(70), 6, 0x7F), 10240, ProbeOk,
         9 + 70 + 10, 120},
        {"only the low 16 bits of the certificate length", WithByte(SameRecord(70), 9 + 70 + 7, 0x7F), 10240,
         ProbeOk, 9 + 70 + 10, 120},
        {"ServerHello 192", SameRecord(192), 10240, ProbeNoCertificate, 0, 0},
        {"ServerHello length 0xFFFF", WithByte(WithByte(SameRecord(100), 7, 0xFF), 8, 0xFF), 10240,
         ProbeNoCertificate, 0, 0},
        {"ends with the ServerHello", Cut(SameRecord(100), 109), 10240, ProbeNoCertificate, 0, 0},
        {"ends inside the next record header", Cut(NextRecord(100), 112), 10240, ProbeNoCertificate, 0, 0},
        {"ends with the next record header", Cut(NextRecord(100), 114), 10240, ProbeNoCertificate, 0, 0},
        {"next record not a handshake", NextRecord(100, 20), 10240, ProbeNoCertificate, 0, 0},
        {"next record's message not Certificate", NextRecord(100, 22, 14), 10240, ProbeNoCertificate, 0, 0},
        {"ServerHelloDone behind the ServerHello", WithByte(SameRecord(100), 109, 14), 10240,
         ProbeNoCertificate, 0, 0},
        {"ends at the Certificate type", Cut(SameRecord(100), 110), 10240, ProbeCertificateIncomplete, 0, 0},
        {"ends inside the certificate length", Cut(SameRecord(100), 118), 10240, ProbeCertificateIncomplete, 0, 0},
        {"ends right behind the certificate length", Cut(SameRecord(100), 119), 10240, ProbeOk, 119, 120},
        {"stated 10240", SameRecord(100, 10240), 10240, ProbeOk, 119, 10240},
        {"stated 10241", SameRecord(100, 10241), 10240, ProbeCertificateTooLarge, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // make_unique with an array size allocates exactly that many bytes, zero for an empty
        // reply, so AddressSanitizer flags any read past the received bytes.
        const auto reply = std::make_unique<uint8_t[]>(c.reply.size());
        std::copy(c.reply.begin(), c.reply.end(), reply.get());
        const CertificateLocation location = LocateClassicCertificate(reply.get(), c.reply.size(), c.capacity);
        EXPECT_EQ(location.status, c.status);
        if (c.status == ProbeOk) {
            EXPECT_EQ(location.offset, c.offset);
            EXPECT_EQ(location.length, c.length);
        }
    }
}

// The ServerHello is read only when it lies whole within the received bytes.
TEST(ReadClassicServerHello, ReadsVersionAndSuiteOnlyFromAWholeServerHello)
{
    const Bytes tls10 = TlsHandshake(2, ServerHelloBody(0x0301, 0x000A, 32));
    // No session id and a short extensions block, so the suite sits at another offset than in
    // tls10.
    const Bytes tls12 = TlsHandshake(2, ServerHelloBody(0x0303, 0xC02F, 0, {0x00, 0x04, 0xFF, 0x01, 0x00, 0x00}));
    const Bytes reply = TlsRecord(22, Concat({tls10, CertificateMessage(Certificate, 120)}));
    struct Case {
        const char* name;
        Bytes reply;
        std::optional<uint16_t> version;
        uint16_t suite;
    };
    // Cutting at 5 + tls10.size() ends on the last ServerHello byte and still reads; one byte less
    // yields nothing. Setting byte 6, the high byte of the handshake length, refuses the reply
    // here, whereas the locator ignores that byte.
    const Case cases[] = {
        {"TLS 1.0 ServerHello and a certificate", reply, 0x0301, 0x000A},
        {"TLS 1.2 ServerHello with extensions, alone", TlsRecord(22, tls12), 0x0303, 0xC02F},
        {"ends with the ServerHello", Cut(reply, 5 + tls10.size()), 0x0301, 0x000A},
        {"ends one byte short of the ServerHello", Cut(reply, 5 + tls10.size() - 1), std::nullopt, 0},
        {"ends inside the handshake header", Cut(reply, 8), std::nullopt, 0},
        {"nothing received", {}, std::nullopt, 0},
        {"length beyond 16 bits", WithByte(reply, 6, 1), std::nullopt, 0},
        {"filler in place of the body", SameRecord(100), std::nullopt, 0},
        {"alert record", WithByte(reply, 0, 21), std::nullopt, 0},
        {"handshake other than ServerHello", WithByte(reply, 5, 1), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = std::make_unique<uint8_t[]>(c.reply.size());
        std::copy(c.reply.begin(), c.reply.end(), bytes.get());
        const std::optional<ServerHello> hello = ReadClassicServerHello(bytes.get(), c.reply.size());
        // ASSERT ends the case before *c.version is read if presence differs from what was
        // expected.
        ASSERT_EQ(hello.has_value(), c.version.has_value());
        if (hello) {
            EXPECT_EQ(hello->version, *c.version);
            EXPECT_EQ(hello->cipherSuite, c.suite);
        }
    }
}
