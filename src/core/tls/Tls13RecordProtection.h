#pragma once

#include "tls/RecordStream.h"
#include "tls/Tls13CipherSuite.h"
#include "tls/Tls13KeySchedule.h"

#include <cstdint>
#include <vector>

// Tls13RecordProtection opens the records of one direction under one set of
// traffic keys: AEAD with nonce = iv XOR record sequence number and the record
// header as additional data.
class Tls13RecordProtection {
public:
    Tls13RecordProtection(const Tls13CipherSuite& suite, TrafficKeys keys)
        : m_suite(suite), m_keys(std::move(keys)) {}

    // Open decrypts one protected record, strips the padding and gives the inner
    // content type and content; false when the record does not authenticate or
    // holds no content type.
    bool Open(const ReceivedRecord& record, uint8_t& innerType, std::vector<uint8_t>& content);

private:
    std::vector<uint8_t> NextNonce();

    const Tls13CipherSuite& m_suite;
    TrafficKeys m_keys;
    uint64_t m_sequence = 0;
};
