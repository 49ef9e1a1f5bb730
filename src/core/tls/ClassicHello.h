#pragma once

#include <array>
#include <cstdint>

inline constexpr int ClassicHelloSize = 70;
using ClassicHelloBytes = std::array<uint8_t, ClassicHelloSize>;

// ClassicHello is the fixed TLS 1.0 ClientHello of the classic probe: the same
// 70 bytes for every scan, zero random and no session id.
extern const ClassicHelloBytes ClassicHello;
