#include "tls/ClassicHello.h"

#include <cstddef>

namespace {

// The eleven suites offered, in the order sent: RSA with RC4, 3DES and DES, the
// 1024-bit and 40-bit export suites, then DHE-DSS.
constexpr std::array<uint16_t, 11> CipherSuites = {
    0x0004, 0x0005, 0x000A, 0x0009, 0x0064, 0x0062, 0x0003, 0x0006, 0x0013, 0x0012, 0x0063,
};

constexpr uint8_t HandshakeRecord = 22;
constexpr uint8_t ClientHelloMessage = 1;
constexpr uint16_t Tls10 = 0x0301;

constexpr void PutBigEndian16(ClassicHelloBytes& hello, int offset, uint16_t value)
{
    hello[offset] = static_cast<uint8_t>(value >> 8);
    hello[offset + 1] = static_cast<uint8_t>(value);
}

constexpr ClassicHelloBytes BuildClassicHello()
{
    ClassicHelloBytes hello{};
    hello[0] = HandshakeRecord;
    PutBigEndian16(hello, 1, Tls10);
    PutBigEndian16(hello, 3, ClassicHelloSize - 5); // record length
    hello[5] = ClientHelloMessage;
    PutBigEndian16(hello, 7, ClassicHelloSize - 9); // handshake body length; byte 6 stays zero
    PutBigEndian16(hello, 9, Tls10);
    // Bytes 11 to 42, the random, stay zero; byte 43, the session id length, too.
    PutBigEndian16(hello, 44, static_cast<uint16_t>(2 * CipherSuites.size()));
    for (size_t i = 0; i < CipherSuites.size(); ++i)
        PutBigEndian16(hello, 46 + 2 * static_cast<int>(i), CipherSuites[i]);
    hello[68] = 1; // one compression method
    hello[69] = 0; // null compression
    return hello;
}

} // namespace

constexpr ClassicHelloBytes ClassicHello = BuildClassicHello();
