#include "ShadeDib.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::uint32_t headerSize = sizeof(BitmapInfoHeader);

std::uint16_t NormalisedDepth(std::uint16_t bitsPerPixel)
{
    if (bitsPerPixel <= 1)
        return 1;
    if (bitsPerPixel <= 4)
        return 4;
    if (bitsPerPixel <= 8)
        return 8;
    return 24;
}

std::uint16_t PaletteCountFor(std::uint16_t depth)
{
    return depth == 24 ? 0 : static_cast<std::uint16_t>(1u << depth);
}

BitmapInfoHeader EmptyHeader()
{
    BitmapInfoHeader header{};
    header.size = headerSize;
    return header;
}

} // namespace

CShadeDib::CShadeDib()
    : m_header(EmptyHeader())
{
}

std::uint8_t* CShadeDib::Create(int width, int height, std::uint16_t bitsPerPixel)
{
    Reset();
    // A negative side or a block beyond what the 32-bit header can describe is
    // treated like memory that cannot be had: the surface stays empty.
    if (width < 0 || height < 0)
        return nullptr;

    const std::uint16_t depth = NormalisedDepth(bitsPerPixel);
    const std::uint16_t paletteCount = PaletteCountFor(depth);
    const std::uint64_t lineWidth = (std::uint64_t(width) * depth + 31) / 32 * 4;
    const std::uint64_t imageSize = lineWidth * std::uint64_t(height);
    const std::uint64_t blockSize = headerSize + paletteCount * 4u + imageSize;
    if (blockSize > std::numeric_limits<std::uint32_t>::max())
        return nullptr;

    // Zero-filled, so that nothing drawn from a surface is ever uninitialised memory.
    m_block.reset(new (std::nothrow) std::uint8_t[blockSize]());
    if (!m_block)
        return nullptr;

    m_paletteCount = paletteCount;
    m_lineWidth = static_cast<std::uint32_t>(lineWidth);
    m_header.width = width;
    m_header.height = height;
    m_header.planes = 1;
    m_header.bitCount = depth;
    m_header.sizeImage = static_cast<std::uint32_t>(imageSize);
    std::memcpy(m_block.get(), &m_header, headerSize);
    return m_block.get();
}

void CShadeDib::Clone(const CShadeDib& source)
{
    if (&source == this)
        return;
    if (!source.IsValid()) {
        Reset();
        return;
    }
    if (Create(source.Width(), source.Height(), source.BitsPerPixel()))
        std::memcpy(m_block.get(), source.m_block.get(), GetSize());
}

void CShadeDib::Clear(std::uint8_t value)
{
    if (m_block)
        std::memset(GetBits(), value, m_header.sizeImage);
}

void CShadeDib::BlendPalette(ColorRef colour, int percent)
{
    if (!m_block || m_paletteCount == 0)
        return;
    if (percent > 100)
        percent = 100;
    const int keep = 100 - percent;
    const int target[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
    std::uint8_t* entry = Palette();
    for (int i = 0; i < m_paletteCount; ++i, entry += 4) {
        for (int channel = 0; channel < 3; ++channel)
            entry[channel] = static_cast<std::uint8_t>((entry[channel] * keep + target[channel] * percent) / 100);
    }
}

void CShadeDib::SetPaletteIndex(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (!m_block || index >= m_paletteCount)
        return;
    std::uint8_t* entry = Palette() + index * 4;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

void CShadeDib::SetPixelIndex(int x, int y, std::uint8_t index)
{
    // One byte per pixel: on a shallower surface x would run past its row.
    if (!m_block || m_header.bitCount != 8)
        return;
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    GetBits()[std::size_t(Height() - y - 1) * m_lineWidth + x] = index;
}

std::uint8_t* CShadeDib::GetBits() const
{
    return m_block ? Palette() + GetPaletteSize() : nullptr;
}

std::uint16_t CShadeDib::GetPaletteSize() const
{
    return static_cast<std::uint16_t>(m_paletteCount * 4);
}

std::uint32_t CShadeDib::GetSize() const
{
    return m_header.size + GetPaletteSize() + m_header.sizeImage;
}

ColorRef CShadeDib::PaletteEntry(int index) const
{
    if (!m_block || index < 0 || index >= m_paletteCount)
        return 0;
    const std::uint8_t* entry = Palette() + index * 4;
    return MakeColorRef(entry[2], entry[1], entry[0]);
}

int CShadeDib::PixelIndex(int x, int y) const
{
    if (!m_block || m_header.bitCount != 8 || x < 0 || y < 0 || x >= Width() || y >= Height())
        return -1;
    return GetBits()[std::size_t(Height() - y - 1) * m_lineWidth + x];
}

void CShadeDib::Reset()
{
    m_block.reset();
    m_header = EmptyHeader();
    m_lineWidth = 0;
    m_paletteCount = 0;
}

std::uint8_t* CShadeDib::Palette() const
{
    return m_block.get() + m_header.size;
}
