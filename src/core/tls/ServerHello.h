#pragma once

#include <cstdint>
#include <span>
#include <vector>

// ServerHello holds what the probe needs of a ServerHello or HelloRetryRequest.
struct ServerHello {
    uint16_t version = 0;        // the selected version, from supported_versions when present
    uint16_t cipherSuite = 0;
    bool retryRequest = false;   // a HelloRetryRequest, known by its special random
    uint16_t keyShareGroup = 0;  // the server's share group, or the group a retry asks for
    std::vector<uint8_t> keyShare;
    std::vector<uint8_t> cookie; // the retry request's cookie, to be echoed
};

// ParseServerHello reads a ServerHello body; false when it does not hold together.
bool ParseServerHello(std::span<const uint8_t> body, ServerHello& hello);
