#include "tls/ClassicReply.h"
#include "scan/ProbeStatus.h"
#include "support/TlsBytes.h"

#include <gtest/gtest.h>

namespace {

const Bytes Certificate = Filler(120, 0xC3);

Bytes SameRecord(size_t serverHelloLength, uint32_t statedLength = 120)
{
    return TlsRecord(22, Concat({ServerHelloMessage(serverHelloLength), CertificateMessage(Certificate, statedLength)}));
}

Bytes NextRecord(size_t serverHelloLength, uint8_t recordType = 22, uint8_t messageType = 11)
{
    Bytes certificateRecord = TlsRecord(recordType, CertificateMessage(Certificate, 120));
    certificateRecord[5] = messageType;
    return Concat({TlsRecord(22, ServerHelloMessage(serverHelloLength)), certificateRecord});
}

Bytes Cut(Bytes bytes, size_t size)
{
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
TEST(LocateFirstCertificate, FindsTheFirstCertificateOrTheCodeThatEndsTheProbe)
{
    struct Case {
        const char* name;
        Bytes reply;
        size_t capacity;
        int status;
        size_t offset;
        size_t length;
    };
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
        const auto reply = std::make_unique<uint8_t[]>(c.reply.size());
        std::copy(c.reply.begin(), c.reply.end(), reply.get());
        const CertificateLocation location = LocateFirstCertificate(reply.get(), c.reply.size(), c.capacity);
        EXPECT_EQ(location.status, c.status);
        if (c.status == ProbeOk) {
            EXPECT_EQ(location.offset, c.offset);
            EXPECT_EQ(location.length, c.length);
        }
    }
}
