#pragma once

#include "ColorRef.h"

#include <cstdint>
#include <memory>

// The 40-byte description that starts every surface block, laid out as the
// device-independent bitmap format has it.
struct BitmapInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
    std::uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// CShadeDib is an off-screen palette bitmap held in one block: header, palette
// (blue, green, red, 0 per entry) and pixel rows stored bottom row first.
// Gradients are drawn from it; tinting only changes the palette.
class CShadeDib {
public:
    CShadeDib();
    CShadeDib(const CShadeDib&) = delete;
    CShadeDib& operator=(const CShadeDib&) = delete;

    // Create replaces the block by one of width x height at the normalised depth
    // and returns its address, or nullptr (surface empty) when it cannot be made.
    std::uint8_t* Create(int width, int height, std::uint16_t bitsPerPixel);
    // Clone makes this surface a copy of source: header, palette and pixels.
    void Clone(const CShadeDib& source);
    // Clear sets every byte of the pixel rows to value.
    void Clear(std::uint8_t value);
    // BlendPalette moves every palette entry percent of the way toward colour.
    void BlendPalette(ColorRef colour, int percent);
    // SetPaletteIndex sets one palette entry; indices beyond the palette are ignored.
    void SetPaletteIndex(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // SetPixelIndex stores index at (x, y), y counted from the top; positions outside are ignored.
    void SetPixelIndex(int x, int y, std::uint8_t index);

    // GetBits returns the first stored pixel row (the bottom row), nullptr when empty.
    std::uint8_t* GetBits() const;
    // GetPaletteSize returns the palette's size in bytes.
    std::uint16_t GetPaletteSize() const;
    // GetSize returns the size of the whole block: header, palette and pixels.
    std::uint32_t GetSize() const;
    // IsValid tells whether the surface holds a block.
    bool IsValid() const { return m_block != nullptr; }

    // Block returns the start of the block (the header), nullptr when empty.
    const std::uint8_t* Block() const { return m_block.get(); }
    // The header's fields, the row width and the palette size as the surface's users read them.
    const BitmapInfoHeader& Header() const { return m_header; }
    int Width() const { return m_header.width; }
    int Height() const { return m_header.height; }
    std::uint16_t BitsPerPixel() const { return m_header.bitCount; }
    std::uint32_t LineWidth() const { return m_lineWidth; }
    std::uint16_t PaletteCount() const { return m_paletteCount; }
    // PaletteEntry returns entry index as a colour, 0 when it does not exist.
    ColorRef PaletteEntry(int index) const;
    // PixelIndex returns the byte at (x, y), y counted from the top, or -1 outside
    // the surface; for 8-bit surfaces.
    int PixelIndex(int x, int y) const;

private:
    void Reset();
    std::uint8_t* Palette() const;

    std::unique_ptr<std::uint8_t[]> m_block;
    BitmapInfoHeader m_header;
    std::uint32_t m_lineWidth = 0;
    std::uint16_t m_paletteCount = 0;
};
