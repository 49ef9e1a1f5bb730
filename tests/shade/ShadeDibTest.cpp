#include "ShadeDib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> PixelBytes(const CShadeDib& surface)
{
    const std::uint8_t* bits = surface.GetBits();
    return std::vector<std::uint8_t>(bits, bits + surface.Header().sizeImage);
}

TEST(ShadeDib, StartsEmptyWithOnlyTheHeaderSize)
{
    CShadeDib surface;
    EXPECT_FALSE(surface.IsValid());
    EXPECT_EQ(surface.Block(), nullptr);
    EXPECT_EQ(surface.GetBits(), nullptr);
    EXPECT_EQ(surface.Header().size, 40u);
    EXPECT_EQ(surface.Width(), 0);
    EXPECT_EQ(surface.LineWidth(), 0u);
    EXPECT_EQ(surface.PaletteCount(), 0);
}

TEST(ShadeDib, LineWidthRoundsEveryRowToWholeWords)
{
    struct Case {
        int width;
        std::uint16_t bitsPerPixel;
        std::uint32_t lineWidth;
    };
    const Case cases[] = {
        {1, 8, 4}, {5, 8, 8}, {4, 8, 4}, {0, 8, 0}, {1, 1, 4}, {33, 1, 8}, {9, 4, 8}, {3, 24, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", bits " << c.bitsPerPixel);
        CShadeDib surface;
        ASSERT_NE(surface.Create(c.width, 3, c.bitsPerPixel), nullptr);
        EXPECT_EQ(surface.LineWidth(), c.lineWidth);
        EXPECT_EQ(surface.Header().sizeImage, c.lineWidth * 3);
    }
}

TEST(ShadeDib, CreateNormalisesTheDepthAndWritesTheHeaderIntoTheBlock)
{
    struct Case {
        std::uint16_t requested;
        std::uint16_t depth;
        std::uint16_t paletteCount;
    };
    const Case cases[] = {{0, 1, 2}, {1, 1, 2}, {3, 4, 16}, {5, 8, 256}, {16, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "requested " << c.requested);
        CShadeDib surface;
        const std::uint8_t* block = surface.Create(7, 2, c.requested);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block, surface.Block());
        const BitmapInfoHeader& header = surface.Header();
        EXPECT_EQ(header.bitCount, c.depth);
        EXPECT_EQ(surface.PaletteCount(), c.paletteCount);
        EXPECT_EQ(surface.GetPaletteSize(), c.paletteCount * 4);
        EXPECT_EQ(header.size, 40u);
        EXPECT_EQ(header.width, 7);
        EXPECT_EQ(header.height, 2);
        EXPECT_EQ(header.planes, 1);
        EXPECT_EQ(header.compression, 0u);
        EXPECT_EQ(header.xPelsPerMeter, 0);
        EXPECT_EQ(header.clrUsed, 0u);
        EXPECT_EQ(header.sizeImage, surface.LineWidth() * 2);
        EXPECT_EQ(surface.GetSize(), 40u + c.paletteCount * 4u + header.sizeImage);
        EXPECT_EQ(surface.GetBits(), block + 40 + c.paletteCount * 4);
        EXPECT_EQ(std::memcmp(block, &header, 40), 0);
    }
}

TEST(ShadeDib, ZeroSizeSurfacesHoldHeaderAndPaletteOnly)
{
    for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        CShadeDib surface;
        ASSERT_NE(surface.Create(width, height, 8), nullptr);
        EXPECT_TRUE(surface.IsValid());
        EXPECT_EQ(surface.GetSize(), 40u + 1024u);
        surface.Clear(9);
        surface.SetPixelIndex(0, 0, 1);
        EXPECT_EQ(surface.PixelIndex(0, 0), -1);
    }
}

TEST(ShadeDib, NegativeSizeLeavesTheSurfaceEmpty)
{
    CShadeDib surface;
    ASSERT_NE(surface.Create(4, 4, 8), nullptr);
    EXPECT_EQ(surface.Create(-1, 4, 8), nullptr);
    EXPECT_FALSE(surface.IsValid());
    EXPECT_EQ(surface.GetSize(), 40u);
    surface.Clear(1);
    surface.BlendPalette(0xFFFFFF, 50);
    surface.SetPaletteIndex(0, 1, 2, 3);
    surface.SetPixelIndex(0, 0, 1);
    EXPECT_EQ(surface.PaletteEntry(0), 0u);
}

TEST(ShadeDib, BlendPaletteMovesEveryEntryTowardTheColour)
{
    struct Case {
        int percent;
        ColorRef expected;
    };
    // Entry (200, 100, 0) blended toward green 0x00FF00.
    const Case cases[] = {
        {0, MakeColorRef(200, 100, 0)},
        {5, MakeColorRef(190, 107, 0)},
        {100, MakeColorRef(0, 255, 0)},
        {150, MakeColorRef(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent);
        CShadeDib surface;
        ASSERT_NE(surface.Create(1, 1, 8), nullptr);
        for (int i = 0; i < 256; ++i)
            surface.SetPaletteIndex(static_cast<std::uint8_t>(i), 200, 100, 0);
        surface.BlendPalette(0x00FF00, c.percent);
        EXPECT_EQ(surface.PaletteEntry(0), c.expected);
        EXPECT_EQ(surface.PaletteEntry(255), c.expected);
        EXPECT_EQ(surface.Block()[40 + 3], 0) << "reserved byte";
    }
}

TEST(ShadeDib, PaletteIsStoredBlueGreenRedReserved)
{
    CShadeDib surface;
    ASSERT_NE(surface.Create(1, 1, 8), nullptr);
    surface.SetPaletteIndex(1, 10, 20, 30);
    const std::uint8_t* entry = surface.Block() + 40 + 4;
    EXPECT_EQ(entry[0], 30);
    EXPECT_EQ(entry[1], 20);
    EXPECT_EQ(entry[2], 10);
    EXPECT_EQ(entry[3], 0);
    EXPECT_EQ(surface.PaletteEntry(1), MakeColorRef(10, 20, 30));
}

TEST(ShadeDib, PaletteIndicesBeyondThePaletteAreIgnored)
{
    CShadeDib small;
    ASSERT_NE(small.Create(2, 2, 4), nullptr);
    const std::vector<std::uint8_t> before(small.Block(), small.Block() + small.GetSize());
    small.SetPaletteIndex(16, 1, 2, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(small.Block(), small.Block() + small.GetSize()), before);
    small.SetPaletteIndex(15, 1, 2, 3);
    EXPECT_EQ(small.PaletteEntry(15), MakeColorRef(1, 2, 3));

    // A 24-bit surface has no palette: palette and pixel operations do nothing.
    CShadeDib trueColour;
    ASSERT_NE(trueColour.Create(2, 2, 24), nullptr);
    const std::vector<std::uint8_t> plain(trueColour.Block(), trueColour.Block() + trueColour.GetSize());
    trueColour.SetPaletteIndex(0, 1, 2, 3);
    trueColour.BlendPalette(0xFFFFFF, 100);
    trueColour.SetPixelIndex(0, 0, 7);
    EXPECT_EQ(std::vector<std::uint8_t>(trueColour.Block(), trueColour.Block() + trueColour.GetSize()), plain);
}

TEST(ShadeDib, SetPixelIndexCountsRowsFromTheTopOverBottomUpStorage)
{
    struct Case {
        int x;
        int y;
        std::size_t offset; // from GetBits(); rows are 4 bytes, the bottom row first
    };
    const Case cases[] = {{0, 0, 4}, {2, 0, 6}, {0, 1, 0}, {2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        CShadeDib surface;
        ASSERT_NE(surface.Create(3, 2, 8), nullptr);
        surface.Clear(0);
        surface.SetPixelIndex(c.x, c.y, 77);
        std::vector<std::uint8_t> expected(8, 0);
        expected[c.offset] = 77;
        EXPECT_EQ(PixelBytes(surface), expected);
        EXPECT_EQ(surface.PixelIndex(c.x, c.y), 77);
    }
}

TEST(ShadeDib, PixelPositionsOutsideTheSurfaceAreIgnored)
{
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}};
    CShadeDib surface;
    ASSERT_NE(surface.Create(3, 2, 8), nullptr);
    surface.Clear(5);
    for (const auto& [x, y] : outside)
        surface.SetPixelIndex(x, y, 9);
    EXPECT_EQ(PixelBytes(surface), std::vector<std::uint8_t>(8, 5));

    // On shallower surfaces one byte per pixel would run past the row.
    CShadeDib mono;
    ASSERT_NE(mono.Create(40, 2, 1), nullptr);
    mono.Clear(0);
    mono.SetPixelIndex(39, 0, 1);
    EXPECT_EQ(PixelBytes(mono), std::vector<std::uint8_t>(16, 0));
}

TEST(ShadeDib, ClearSetsEveryPixelByteIncludingRowPadding)
{
    CShadeDib surface;
    ASSERT_NE(surface.Create(5, 3, 8), nullptr);
    surface.Clear(0xAB);
    EXPECT_EQ(PixelBytes(surface), std::vector<std::uint8_t>(24, 0xAB));
    EXPECT_EQ(std::memcmp(surface.Block(), &surface.Header(), 40), 0);
}

TEST(ShadeDib, CloneCopiesTheWholeBlockAndAnEmptySourceEmptiesTheTarget)
{
    CShadeDib source;
    ASSERT_NE(source.Create(3, 2, 8), nullptr);
    for (int i = 0; i < 256; ++i)
        source.SetPaletteIndex(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1, 2);
    source.Clear(3);
    source.SetPixelIndex(1, 1, 200);

    CShadeDib copy;
    ASSERT_NE(copy.Create(9, 9, 1), nullptr);
    copy.Clone(source);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_NE(copy.Block(), source.Block());
    EXPECT_EQ(copy.GetSize(), source.GetSize());
    EXPECT_EQ(std::memcmp(copy.Block(), source.Block(), source.GetSize()), 0);
    EXPECT_EQ(copy.PixelIndex(1, 1), 200);

    CShadeDib empty;
    copy.Clone(empty);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetSize(), 40u);

    source.Clone(source);
    EXPECT_EQ(source.PixelIndex(1, 1), 200);
}

} // namespace
