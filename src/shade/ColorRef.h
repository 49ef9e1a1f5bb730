#pragma once

#include <cstdint>

// A colour as the settings give it: 0x00BBGGRR, red in the lowest byte.
using ColorRef = std::uint32_t;

constexpr std::uint8_t RedOf(ColorRef colour) { return static_cast<std::uint8_t>(colour & 0xFF); }
constexpr std::uint8_t GreenOf(ColorRef colour) { return static_cast<std::uint8_t>((colour >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(ColorRef colour) { return static_cast<std::uint8_t>((colour >> 16) & 0xFF); }
constexpr ColorRef MakeColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return ColorRef(red) | ColorRef(green) << 8 | ColorRef(blue) << 16;
}

// The three system colours every shaded surface is built from.
struct ShadeColours {
    ColorRef highlight;
    ColorRef face;
    ColorRef shadow;
};
