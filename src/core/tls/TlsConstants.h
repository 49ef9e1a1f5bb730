#pragma once

#include <cstdint>

// Numbers of the TLS wire format that the modern probe reads and writes.
namespace tls {

constexpr uint8_t ContentChangeCipherSpec = 20;
constexpr uint8_t ContentAlert = 21;
constexpr uint8_t ContentHandshake = 22;
constexpr uint8_t ContentApplicationData = 23;

constexpr uint8_t HandshakeClientHello = 1;
constexpr uint8_t HandshakeServerHello = 2;
constexpr uint8_t HandshakeEncryptedExtensions = 8;
constexpr uint8_t HandshakeCertificate = 11;
constexpr uint8_t HandshakeCertificateRequest = 13;
constexpr uint8_t HandshakeServerHelloDone = 14;
constexpr uint8_t HandshakeMessageHash = 254;

constexpr uint16_t VersionSsl30 = 0x0300;
constexpr uint16_t VersionTls10 = 0x0301;
constexpr uint16_t VersionTls11 = 0x0302;
constexpr uint16_t VersionTls12 = 0x0303;
constexpr uint16_t VersionTls13 = 0x0304;

constexpr uint16_t ExtensionServerName = 0;
constexpr uint16_t ExtensionSupportedGroups = 10;
constexpr uint16_t ExtensionPointFormats = 11;
constexpr uint16_t ExtensionSignatureAlgorithms = 13;
constexpr uint16_t ExtensionSupportedVersions = 43;
constexpr uint16_t ExtensionCookie = 44;
constexpr uint16_t ExtensionKeyShare = 51;

constexpr uint16_t GroupSecp256r1 = 0x0017;
constexpr uint16_t GroupSecp384r1 = 0x0018;
constexpr uint16_t GroupSecp521r1 = 0x0019;
constexpr uint16_t GroupX25519 = 0x001d;
constexpr uint16_t GroupX448 = 0x001e;
constexpr uint16_t GroupFfdhe2048 = 0x0100;
constexpr uint16_t GroupFfdhe3072 = 0x0101;
constexpr uint16_t GroupFfdhe4096 = 0x0102;
constexpr uint16_t GroupFfdhe6144 = 0x0103;
constexpr uint16_t GroupFfdhe8192 = 0x0104;

constexpr uint16_t SuiteAes128GcmSha256 = 0x1301;
constexpr uint16_t SuiteAes256GcmSha384 = 0x1302;
constexpr uint16_t SuiteChaCha20Poly1305Sha256 = 0x1303;

// A record fragment is at most 2^14 bytes, plus the 256 bytes TLS 1.3 protection
// may add; the records read before TLS 1.2's ChangeCipherSpec are plain text.
constexpr uint16_t MaxRecordLength = 16384 + 256;

} // namespace tls
