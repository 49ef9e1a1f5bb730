#include "RenderShade.h"
#include "ShadeButtonFaces.h"
#include "support/FreshThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const ShadeColours systemColours{MakeColorRef(250, 250, 250), MakeColorRef(160, 160, 160), MakeColorRef(60, 60, 60)};
constexpr int focusMargin = 4;

std::vector<int> PixelRow(const CShadeDib& surface, int y)
{
    std::vector<int> row;
    for (int x = 0; x < surface.Width(); ++x)
        row.push_back(surface.PixelIndex(x, y));
    return row;
}

std::vector<int> PixelColumn(const CShadeDib& surface)
{
    std::vector<int> column;
    for (int y = surface.Height() - 1; y >= 0; --y)
        column.push_back(surface.PixelIndex(0, y));
    return column;
}

bool SameBlock(const CShadeDib& a, const CShadeDib& b)
{
    return a.GetSize() == b.GetSize() && std::memcmp(a.Block(), b.Block(), a.GetSize()) == 0;
}

bool SamePixels(const CShadeDib& a, const CShadeDib& b)
{
    return a.Header().sizeImage == b.Header().sizeImage &&
           std::memcmp(a.GetBits(), b.GetBits(), a.Header().sizeImage) == 0;
}

TEST(ShadeButtonFaces, FocusLinesAlternateShadowAndHighlight)
{
    struct Case {
        int width;
        int height;
        std::vector<int> horizontal; // left to right
        std::vector<int> vertical;   // stored rows, bottom first
    };
    const Case cases[] = {
        {16, 11, {0, 255, 0, 255, 0, 255, 0}, {0, 255, 0}},
        {14, 14, {0, 255, 0, 255, 0}, {0, 255, 0, 255, 0, 255}},
        // Narrower than the focus margins: lines of one pixel.
        {5, 6, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ShadeButtonFaces faces;
        faces.SetShade(c.width, c.height, focusMargin, 8, 20, 5, 0x00FF00, systemColours);
        EXPECT_EQ(faces.FocusLineH().Height(), 1);
        EXPECT_EQ(PixelRow(faces.FocusLineH(), 0), c.horizontal);
        EXPECT_EQ(faces.FocusLineV().Width(), 1);
        EXPECT_EQ(PixelColumn(faces.FocusLineV()), c.vertical);
        // The lines carry the untinted palette: index 0 is the shadow, 255 the highlight.
        EXPECT_EQ(faces.FocusLineH().PaletteEntry(0), systemColours.shadow);
        EXPECT_EQ(faces.FocusLineV().PaletteEntry(255), systemColours.highlight);
    }
}

TEST(ShadeButtonFaces, StateFacesShareTheNormalPixels)
{
    ShadeButtonFaces faces;
    faces.SetShade(30, 12, focusMargin, 8, 20, 5, 0x00FF00, systemColours);
    ASSERT_TRUE(faces.Normal().IsValid());
    EXPECT_EQ(faces.Normal().Width(), 30);
    EXPECT_EQ(faces.Normal().Height(), 12);
    EXPECT_TRUE(SameBlock(faces.Disabled(), faces.Normal()));
    EXPECT_TRUE(SamePixels(faces.Hot(), faces.Normal()));
    EXPECT_TRUE(SameBlock(faces.Pressed(), faces.Hot()));

    // Normal: the ramp tinted 5 % toward green; hot: that lightened 20 % more.
    CShadeDib expected;
    ASSERT_NE(expected.Create(1, 1, 8), nullptr);
    SetShadePalette(expected, systemColours);
    expected.BlendPalette(0x00FF00, 5);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(faces.Normal().PaletteEntry(i), expected.PaletteEntry(i)) << "entry " << i;
    expected.BlendPalette(systemColours.highlight, 20);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(faces.Hot().PaletteEntry(i), expected.PaletteEntry(i)) << "entry " << i;
    EXPECT_EQ(faces.Hot().PaletteEntry(0), MakeColorRef(95, 105, 95));
}

// With the pixels worked out from the gradient rule and the first draws 41,
// 18467, 6334, 26500: granularity 8 equals the dialogs' corner pattern, and
// granularity 0 leaves the base values (limited to 0 .. 255) without noise.
TEST(ShadeButtonFaces, FaceFollowsTheGranularity)
{
    struct Case {
        std::uint8_t granularity;
        std::vector<int> top;
        std::vector<int> bottom;
    };
    const Case cases[] = {
        {8, {242, 132}, {122, 12}},
        {0, {255, 128}, {131, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "granularity " << int(c.granularity));
        RunOnFreshThread([&] {
            ShadeButtonFaces faces;
            faces.SetShade(2, 2, focusMargin, c.granularity, 20, 5, 0x00FF00, systemColours);
            EXPECT_EQ(PixelRow(faces.Normal(), 0), c.top);
            EXPECT_EQ(PixelRow(faces.Normal(), 1), c.bottom);
        });
    }
}

} // namespace
