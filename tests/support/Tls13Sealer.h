#pragma once

#include "tls/Tls13CipherSuite.h"
#include "tls/Tls13KeySchedule.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Tls13Sealer protects records as a TLS 1.3 server does under one set of traffic
// keys, so that tests and the fuzzer can hand the probe's record protection what
// it must open. It is built on libcrypto alone, apart from the code it feeds.
class Tls13Sealer {
public:
    Tls13Sealer(const Tls13CipherSuite& suite, TrafficKeys keys) : m_suite(suite), m_keys(std::move(keys)) {}

    // Seal protects content of innerType, followed by padding zero bytes, as one
    // whole record, header included; empty when the keys do not fit the suite.
    std::vector<uint8_t> Seal(uint8_t innerType, std::span<const uint8_t> content, size_t padding = 0);

private:
    const Tls13CipherSuite& m_suite;
    TrafficKeys m_keys;
    uint64_t m_sequence = 0;
};
