#include "RenderShade.h"
#include "RuntimeRand.h"
#include "ShadeDib.h"
#include "support/FreshThread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pixels = std::vector<std::vector<int>>; // rows from the top

const ShadeColours systemColours{MakeColorRef(255, 255, 255), MakeColorRef(128, 128, 128), MakeColorRef(0, 64, 128)};

Pixels PixelsOf(const CShadeDib& surface)
{
    Pixels pixels(surface.Height(), std::vector<int>(surface.Width()));
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x)
            pixels[y][x] = surface.PixelIndex(x, y);
    }
    return pixels;
}

Pixels RenderOnFreshThread(int pattern, int width, int height)
{
    Pixels pixels;
    RunOnFreshThread([&] {
        CShadeDib surface;
        RenderShade(surface, pattern, width, height, 0x00FF00, systemColours);
        pixels = PixelsOf(surface);
    });
    return pixels;
}

std::vector<int> FreshSequence(int count)
{
    std::vector<int> values;
    RunOnFreshThread([&] {
        for (int i = 0; i < count; ++i)
            values.push_back(RuntimeRand());
    });
    return values;
}

TEST(RuntimeRand, EachThreadStartsTheSequenceAtStateOne)
{
    const std::vector<int> first = FreshSequence(4);
    EXPECT_EQ(first, (std::vector<int>{41, 18467, 6334, 26500}));
    // The calling thread's own draws do not move another thread's sequence.
    RuntimeRand();
    EXPECT_EQ(FreshSequence(4), first);
}

TEST(RenderShade, PaletteRunsFromShadowThroughFaceToHighlight)
{
    CShadeDib surface;
    ASSERT_NE(surface.Create(1, 1, 8), nullptr);
    SetShadePalette(surface, systemColours);
    EXPECT_EQ(surface.PaletteEntry(0), MakeColorRef(0, 64, 128));
    EXPECT_EQ(surface.PaletteEntry(64), MakeColorRef(64, 96, 128));
    EXPECT_EQ(surface.PaletteEntry(127), MakeColorRef(127, 127, 128));
    // Entry 128 is taken over by the upper ramp's first step.
    EXPECT_EQ(surface.PaletteEntry(128), MakeColorRef(128, 128, 128));
    EXPECT_EQ(surface.PaletteEntry(191), MakeColorRef(191, 191, 191));
    EXPECT_EQ(surface.PaletteEntry(255), MakeColorRef(255, 255, 255));

    // Rendering tints it 5 % toward the colour it is given.
    CShadeDib rendered;
    RenderShade(rendered, ShadeCornerCube, 1, 1, 0x00FF00, systemColours);
    EXPECT_EQ(rendered.PaletteEntry(0), MakeColorRef(0, 73, 121));
    EXPECT_EQ(rendered.PaletteEntry(255), MakeColorRef(242, 255, 242));
}

// Expected pixels worked out from the pattern rules and the sequence 41, 18467,
// 6334, 26500, ... (noise -8, +1, -5, +4, ...).
TEST(RenderShade, PatternsGiveTheHandComputedPixels)
{
    struct Case {
        int pattern;
        int width;
        int height;
        Pixels expected;
    };
    const Case cases[] = {
        {ShadeNoise, 2, 2, {{123, 132}, {120, 129}}},
        {9, 2, 2, {{123, 132}, {120, 129}}},
        {-1, 2, 2, {{123, 132}, {120, 129}}},
        {ShadeDiagonal, 2, 2, {{181, 130}, {119, 68}}},
        {ShadeVertical, 2, 2, {{122, 131}, {0, 9}}},
        {ShadeHorizontal, 2, 2, {{248, 131}, {239, 122}}},
        {ShadeVerticalCube, 2, 2, {{123, 132}, {3, 12}}},
        {ShadeHorizontalCube, 2, 2, {{249, 132}, {240, 123}}},
        {ShadeCornerCube, 2, 2, {{242, 132}, {122, 12}}},
        {ShadeEdgeBands, 12, 2,
         {{251, 187, 124, 116, 127, 128, 129, 128, 135, 121, 120, 67},
          {3, 18, 14, 24, 21, 19, 10, 27, 23, 19, 5, 25}}},
        {ShadeEdgeBands, 12, 1, {{250, 183, 10, 15, 13, 15, 10, 19, 31, 21, 6, 64}}},
        {ShadeStrokes, 3, 3, {{169, 169, 123}, {147, 113, 76}, {101, 96, 61}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << ", " << c.width << " x " << c.height);
        EXPECT_EQ(RenderOnFreshThread(c.pattern, c.width, c.height), c.expected);
    }
}

TEST(RenderShade, ZeroSizeSurfacesAreMadeForEveryPattern)
{
    for (int pattern = -1; pattern <= 9; ++pattern) {
        for (const auto& [width, height] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", " << width << " x " << height);
            CShadeDib surface;
            RenderShade(surface, pattern, width, height, 0x00FF00, systemColours);
            EXPECT_TRUE(surface.IsValid());
            EXPECT_EQ(surface.Header().sizeImage, 0u);
        }
    }
}

// Subtracting the known noise from each pixel gives its base value; had the
// base plus noise wrapped past 0 or 255, the difference would leave 8 .. 247.
TEST(RenderShade, CornerGradientNeverWraps)
{
    const int width = 40;
    const int height = 30;
    const Pixels pixels = RenderOnFreshThread(ShadeCornerCube, width, height);
    const std::vector<int> draws = FreshSequence(width * height);
    int draw = 0;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x, ++draw) {
            const int base = pixels[y][x] - (draws[draw] / 2047 - 8);
            ASSERT_GE(base, 8) << "at " << x << ", " << y;
            ASSERT_LE(base, 247) << "at " << x << ", " << y;
        }
    }
    EXPECT_EQ(pixels[0][0] - (draws[(height - 1) * width] / 2047 - 8), 247) << "top-left is lightest";
    EXPECT_EQ(pixels[height - 1][width - 1] - (draws[width - 1] / 2047 - 8), 8) << "bottom-right is darkest";
}

TEST(RenderShade, LeftColumnOfTheHorizontalCubeWrapsOnFullNoise)
{
    // The first draw of 32752 or more (noise +8) is the 54th; the single column
    // of a 1 x 54 surface receives it at its top row, on a base of 248.
    const std::vector<int> draws = FreshSequence(54);
    ASSERT_GE(draws[53], 32752);
    const Pixels pixels = RenderOnFreshThread(ShadeHorizontalCube, 1, 54);
    EXPECT_EQ(pixels[0][0], 0);
    for (int y = 1; y < 54; ++y)
        EXPECT_EQ(pixels[y][0], 248 + draws[53 - y] / 2047 - 8);
}

TEST(RenderShade, StrokesOnSidesBeyondTheRandomRangeStayInside)
{
    for (const auto& [width, height] : {std::pair{40000, 1}, std::pair{1, 40000}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        CShadeDib surface;
        RenderShade(surface, ShadeStrokes, width, height, 0, systemColours);
        EXPECT_TRUE(surface.IsValid());
    }
}

} // namespace
