#pragma once

#include <cstdint>
#include <string>

// ProtocolVersionName names a protocol version as people write it: "TLS 1.2",
// "SSL 3.0"; a version it does not know as its number, "0x7f1c".
std::string ProtocolVersionName(uint16_t version);
// CipherSuiteName gives a suite's registered name, "TLS_AES_128_GCM_SHA256";
// a suite no hello of ours offers as its number, "0x1234".
std::string CipherSuiteName(uint16_t suite);
