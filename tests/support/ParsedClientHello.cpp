/*
 * Takes a record apart in layers with ByteReader: the record, then its handshake message, then the
 * hello body. Each field is copied into owned vectors, so the result no longer depends on the
 * input span. Parse is the only way in. ServerName, List16 and KeyShares read the kept extension
 * bytes again when called, and give an empty result rather than an error when the extension is
 * missing or does not read.
 */
#include "support/ParsedClientHello.h"

#include "tls/ByteReader.h"

std::optional<ParsedClientHello> ParsedClientHello::Parse(std::span<const uint8_t> record)
{
    ParsedClientHello hello;
    ByteReader recordReader(record);
    uint8_t contentType = 0;
    std::span<const uint8_t> fragment;
    // The record must hold exactly one fragment, so a type other than 22, a short length or
    // trailing bytes all reject it.
    if (!recordReader.ReadU8(contentType) || contentType != 22 || !recordReader.ReadU16(hello.recordVersion) ||
        !recordReader.ReadVector16(fragment) || recordReader.Remaining() != 0) {
        return std::nullopt;
    }
    hello.message.assign(fragment.begin(), fragment.end());
    ByteReader messageReader(fragment);
    uint8_t type = 0;
    std::span<const uint8_t> body;
    // The message type must be 1 and its 24-bit length must cover the rest of the fragment
    // exactly, so a fragment holding two messages is rejected.
    if (!messageReader.ReadU8(type) || type != 1 || !messageReader.ReadVector24(body) ||
        messageReader.Remaining() != 0) {
        return std::nullopt;
    }
    ByteReader reader(body);
    std::span<const uint8_t> random, sessionId, suites, compression, extensions;
    // A hello may end after its compression methods, without even an empty extension list.
    if (!reader.ReadU16(hello.clientVersion) || !reader.ReadBytes(32, random) || !reader.ReadVector8(sessionId) ||
        !reader.ReadVector16(suites) || !reader.ReadVector8(compression) ||
        (reader.Remaining() > 0 && !reader.ReadVector16(extensions)) || reader.Remaining() != 0) {
        return std::nullopt;
    }
    hello.random.assign(random.begin(), random.end());
    hello.sessionId.assign(sessionId.begin(), sessionId.end());
    hello.compressionMethods.assign(compression.begin(), compression.end());
    ByteReader suiteReader(suites);
    uint16_t suite = 0;
    // The loop stops at the first ReadU16 that fails, and Remaining is not checked afterwards, so
    // leftover bytes after the last whole suite go unchecked.
    while (suiteReader.ReadU16(suite)) {
        hello.cipherSuites.push_back(suite);
    }
    // Without an extension list, extensions is still an empty span and this loop does nothing.
    ByteReader extensionReader(extensions);
    while (extensionReader.Remaining() > 0) {
        uint16_t extensionType = 0;
        std::span<const uint8_t> data;
        if (!extensionReader.ReadU16(extensionType) || !extensionReader.ReadVector16(data) ||
            hello.extensions.count(extensionType) != 0) {
            return std::nullopt;
        }
        hello.extensionOrder.push_back(extensionType);
        hello.extensions[extensionType].assign(data.begin(), data.end());
    }
    return hello;
}

std::optional<std::string> ParsedClientHello::ServerName() const
{
    const auto found = extensions.find(0);
    if (found == extensions.end()) {
        return std::nullopt;
    }
    ByteReader reader(found->second);
    std::span<const uint8_t> list, name;
    uint8_t nameType = 0;
    if (!reader.ReadVector16(list)) {
        return std::nullopt;
    }
    ByteReader listReader(list);
    // Only the first entry of the name list is read, and it must have name type 0 and a
    // 16-bit-length name.
    if (!listReader.ReadU8(nameType) || nameType != 0 || !listReader.ReadVector16(name)) {
        return std::nullopt;
    }
    return std::string(name.begin(), name.end());
}

std::vector<uint16_t> ParsedClientHello::List16(uint16_t extension, size_t lengthSize) const
{
    std::vector<uint16_t> values;
    const auto found = extensions.find(extension);
    if (found == extensions.end()) {
        return values;
    }
    ByteReader reader(found->second);
    std::span<const uint8_t> list;
    // Any lengthSize other than 1 means a 2-byte length prefix. For example, with lengthSize 1 and
    // data 04 03 04 03 03, the result is {0x0304, 0x0303}.
    if (!(lengthSize == 1 ? reader.ReadVector8(list) : reader.ReadVector16(list))) {
        return values;
    }
    ByteReader listReader(list);
    uint16_t value = 0;
    while (listReader.ReadU16(value)) {
        values.push_back(value);
    }
    return values;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> ParsedClientHello::KeyShares() const
{
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> shares;
    const auto found = extensions.find(51);
    if (found == extensions.end()) {
        return shares;
    }
    ByteReader reader(found->second);
    std::span<const uint8_t> list;
    if (!reader.ReadVector16(list)) {
        return shares;
    }
    ByteReader listReader(list);
    uint16_t group = 0;
    std::span<const uint8_t> share;
    // Each entry is a group followed by a 16-bit-length share. Reading stops at the first entry
    // that does not read whole, and the ones before it are kept in order.
    while (listReader.ReadU16(group) && listReader.ReadVector16(share)) {
        shares.emplace_back(group, std::vector<uint8_t>(share.begin(), share.end()));
    }
    return shares;
}
