/*
 * Parses a ServerHello body field by field in wire order, then walks its extensions by type,
 * keeping supported_versions, key_share and cookie and passing over all others. A retry request is
 * told apart by comparing its random with a fixed value. Its key_share extension holds only a
 * group, while that of a real ServerHello holds the group and the server's public key.
 */
#include "tls/ServerHello.h"

#include "tls/ByteReader.h"
#include "tls/TlsConstants.h"

#include <algorithm>

namespace {

// The random of a HelloRetryRequest: SHA-256 of "HelloRetryRequest".
constexpr uint8_t RetryRequestRandom[32] = {
    0xcf, 0x21, 0xad, 0x74, 0xe5, 0x9a, 0x61, 0x11, 0xbe, 0x1d, 0x8c, 0x02, 0x1e, 0x65, 0xb8, 0x91,
    0xc2, 0xa2, 0x11, 0x16, 0x7a, 0xbb, 0x8c, 0x5e, 0x07, 0x9e, 0x09, 0xe2, 0xc8, 0xa8, 0x33, 0x9c,
};

// Reads a non-empty vector with a 16-bit length that must end the extension.
bool ReadFinalVector16(ByteReader& reader, std::vector<uint8_t>& bytes)
{
    std::span<const uint8_t> vector;
    // Bytes left after the vector make the extension fail.
    if (!reader.ReadVector16(vector) || vector.empty() || reader.Remaining() != 0) {
        return false;
    }
    bytes.assign(vector.begin(), vector.end());
    return true;
}

bool ReadKeyShare(std::span<const uint8_t> data, ServerHello& hello)
{
    ByteReader reader(data);
    if (!reader.ReadU16(hello.keyShareGroup)) {
        return false;
    }
    if (hello.retryRequest) {
        // A retry request names only the group it wants; any further byte fails.
        return reader.Remaining() == 0;
    }
    return ReadFinalVector16(reader, hello.keyShare);
}

bool ReadExtension(uint16_t type, std::span<const uint8_t> data, ServerHello& hello)
{
    ByteReader reader(data);
    switch (type) {
    case tls::ExtensionSupportedVersions:
        // This overwrites the legacy version read from the body.
        return reader.ReadU16(hello.version) && reader.Remaining() == 0;
    case tls::ExtensionKeyShare:
        return ReadKeyShare(data, hello);
    case tls::ExtensionCookie:
        return ReadFinalVector16(reader, hello.cookie);
    default:
        // Unknown extensions are accepted unread.
        return true;
    }
}

} // namespace

bool ParseServerHello(std::span<const uint8_t> body, ServerHello& hello)
{
    // The reset keeps fields absent from this message from keeping earlier values.
    hello = ServerHello();
    ByteReader reader(body);
    std::span<const uint8_t> random;
    std::span<const uint8_t> sessionId;
    uint8_t compression = 0;
    if (!reader.ReadU16(hello.version) || !reader.ReadBytes(32, random) ||
        !reader.ReadVector8(sessionId) || sessionId.size() > 32 || !reader.ReadU16(hello.cipherSuite) ||
        !reader.ReadU8(compression)) {
        return false;
    }
    // This is set before the extensions are read, because ReadKeyShare picks its layout from it.
    hello.retryRequest = std::equal(random.begin(), random.end(), std::begin(RetryRequestRandom));
    // Servers of TLS 1.1 and older may end the message here, without extensions.
    if (reader.Remaining() == 0) {
        // A retry request without extensions is refused.
        return !hello.retryRequest;
    }
    std::span<const uint8_t> extensions;
    // The extensions must end the body.
    if (!reader.ReadVector16(extensions) || reader.Remaining() != 0) {
        return false;
    }
    ByteReader extensionReader(extensions);
    while (extensionReader.Remaining() > 0) {
        uint16_t type = 0;
        std::span<const uint8_t> data;
        if (!extensionReader.ReadU16(type) || !extensionReader.ReadVector16(data) ||
            !ReadExtension(type, data, hello)) {
            return false;
        }
    }
    return true;
}
