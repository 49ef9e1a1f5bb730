#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// ParsedClientHello is a ClientHello record taken apart field by field, so tests
// can check what the probe sends and answer it like a server would.
struct ParsedClientHello {
    uint16_t recordVersion = 0;
    uint16_t clientVersion = 0;
    std::vector<uint8_t> message; // the handshake message, without the record header
    std::vector<uint8_t> random;
    std::vector<uint8_t> sessionId;
    std::vector<uint16_t> cipherSuites;
    std::vector<uint8_t> compressionMethods;
    std::vector<uint16_t> extensionOrder;
    std::map<uint16_t, std::vector<uint8_t>> extensions;

    // Parse takes one ClientHello record apart; nullopt when it does not hold together.
    static std::optional<ParsedClientHello> Parse(std::span<const uint8_t> record);

    // ServerName returns the host name of the name indication, nullopt when absent.
    std::optional<std::string> ServerName() const;
    // List16 returns an extension holding a list of 16-bit numbers behind a length
    // of lengthSize bytes.
    std::vector<uint16_t> List16(uint16_t extension, size_t lengthSize) const;
    // KeyShares returns the offered key shares by group, in order.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> KeyShares() const;
};
