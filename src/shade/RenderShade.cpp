#include "RenderShade.h"

#include "RuntimeRand.h"
#include "ShadeDib.h"

#include <algorithm>
#include <vector>

// Rows r are counted as stored, 0 being the bottom row. Products that could pass
// 32 bits on very large surfaces are formed in 64 bits; for every size a screen
// has, the results equal the plain 32-bit formulas.
namespace {

int Cube(int v)
{
    return (v * v * v / 128) / 128;
}

// H(r): -127 at the bottom row, close to +127 at the top row.
int RowRamp(int r, int h)
{
    return static_cast<int>(255LL * r / h) - 127;
}

// V(x): +128 at the left edge, close to -127 at the right edge.
int ColumnRamp(int x, int w)
{
    return static_cast<int>(255LL * (w - x) / w) - 127;
}

int Noise()
{
    return RuntimeRand() / 2047 - 8;
}

void Add(std::uint8_t& pixel, int value)
{
    pixel = static_cast<std::uint8_t>(pixel + value);
}

std::uint8_t* Row(CShadeDib& surface, int r)
{
    return surface.GetBits() + std::size_t(r) * surface.LineWidth();
}

// Stores base(x, r) in every pixel, rows from the bottom, then adds noise.
template <typename Base>
void FillRowsWithNoise(CShadeDib& surface, Base base)
{
    for (int r = 0; r < surface.Height(); ++r) {
        std::uint8_t* row = Row(surface, r);
        for (int x = 0; x < surface.Width(); ++x) {
            row[x] = static_cast<std::uint8_t>(base(x, r));
            Add(row[x], Noise());
        }
    }
}

// As FillRowsWithNoise, but column by column from the left, each from the bottom up.
template <typename Base>
void FillColumnsWithNoise(CShadeDib& surface, Base base)
{
    for (int x = 0; x < surface.Width(); ++x) {
        for (int r = 0; r < surface.Height(); ++r) {
            std::uint8_t& pixel = Row(surface, r)[x];
            pixel = static_cast<std::uint8_t>(base(x, r));
            Add(pixel, Noise());
        }
    }
}

void FillNoise(CShadeDib& surface)
{
    for (int r = 0; r < surface.Height(); ++r) {
        std::uint8_t* row = Row(surface, r);
        for (int x = 0; x < surface.Width(); ++x)
            row[x] = static_cast<std::uint8_t>(RuntimeRand() / 2047 + 120);
    }
}

// Bands at most 16 pixels wide along the left and right edges, bulging toward
// the middle rows. A height of 1 would make the bulge's divisor h * h / 4 zero;
// it is taken as 1 there, which is also what heights 2 and 3 give.
void FillEdgeBands(CShadeDib& surface)
{
    const int w = surface.Width();
    const int h = surface.Height();
    FillRowsWithNoise(surface, [h](int, int r) { return 112 * Cube(RowRamp(r, h)) / 128 + 128; });

    // m is 0 only for w < 6, and then neither band condition can hold, so the
    // divisions by m below are never reached with 0.
    const int m = std::min(w / 6, 16);
    const long long q = std::max(1LL, 1LL * h * h / 4);
    const int half = h / 2;
    for (int r = 0; r < h; ++r) {
        const long long d = r - half;
        const long long k = m * d * d / q + w / 2 - m;
        std::uint8_t* row = Row(surface, r);
        for (int x = 0; x < w; ++x) {
            const int e = x - w / 2;
            if (e > k)
                row[x] = static_cast<std::uint8_t>(128 * (w - x) / m + 8);
            if (k + e < 0)
                row[x] = static_cast<std::uint8_t>(247 - 128 * x / m);
            Add(row[x], Noise());
        }
    }
}

// The stroke positions divide 32767 by a side: a zero side counts as 1 and a
// quotient of 0 (a side above 32767) as 1, so no division by zero happens; every
// stroke pixel goes through SetPixelIndex, which ignores positions outside.
int StrokeDivisor(int side)
{
    return std::max(1, 32767 / std::max(1, side));
}

void FillStrokes(CShadeDib& surface)
{
    const int w = surface.Width();
    const int h = surface.Height();
    surface.Clear(0);
    const int divisorX = StrokeDivisor(w);
    const int divisorY = StrokeDivisor(h);
    const int divisorLength = StrokeDivisor(std::min(w, h));
    for (int stroke = 0; stroke < 200; ++stroke) {
        const int x = RuntimeRand() / divisorX;
        const int y = RuntimeRand() / divisorY;
        const int length = RuntimeRand() / divisorLength / 2;
        const auto k = static_cast<std::uint8_t>(RuntimeRand() / 819);
        for (int i = 0; i < length; ++i) {
            if (x - i > 0 && y + i < h)
                surface.SetPixelIndex(x - i, y + i, k);
            if (x + i < w && y - i > 0)
                surface.SetPixelIndex(w - x + i, y - i, k);
        }
    }
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = Row(surface, r);
        for (int x = 0; x < w; ++x) {
            Add(row[x], 99 * (w - x) / w + 99 * r / h);
            Add(row[x], RuntimeRand() / 2047);
        }
    }
}

void FillPattern(CShadeDib& surface, int pattern)
{
    const int w = surface.Width();
    const int h = surface.Height();
    switch (pattern) {
    case ShadeDiagonal:
        FillRowsWithNoise(surface, [w, h](int x, int r) { return 119 * (w - x) / w + 119 * r / h + 8; });
        break;
    case ShadeVertical:
        FillRowsWithNoise(surface, [h](int, int r) { return 239 * r / h + 8; });
        break;
    case ShadeHorizontal:
        FillColumnsWithNoise(surface, [w](int x, int) { return 239 * (w - x) / w + 8; });
        break;
    case ShadeVerticalCube:
        FillRowsWithNoise(surface, [h](int, int r) { return 120 * Cube(RowRamp(r, h)) / 128 + 128; });
        break;
    case ShadeHorizontalCube:
        FillColumnsWithNoise(surface, [w](int x, int) { return 120 * Cube(ColumnRamp(x, w)) / 128 + 128; });
        break;
    case ShadeCornerCube:
        FillCubeGradient(surface, 8);
        break;
    case ShadeEdgeBands:
        FillEdgeBands(surface);
        break;
    case ShadeStrokes:
        FillStrokes(surface);
        break;
    default:
        FillNoise(surface);
        break;
    }
}

std::uint8_t RampChannel(int from, int to, int i)
{
    return static_cast<std::uint8_t>((from * (128 - i) + to * i) / 128);
}

void SetRampEntry(CShadeDib& surface, int index, ColorRef from, ColorRef to, int i)
{
    surface.SetPaletteIndex(static_cast<std::uint8_t>(index), RampChannel(RedOf(from), RedOf(to), i),
                            RampChannel(GreenOf(from), GreenOf(to), i), RampChannel(BlueOf(from), BlueOf(to), i));
}

} // namespace

void RenderShade(CShadeDib& surface, int pattern, int width, int height, ColorRef colour,
                 const ShadeColours& system)
{
    if (!surface.Create(width, height, 8))
        return;
    SetShadePalette(surface, system);
    surface.BlendPalette(colour, 5);
    FillPattern(surface, pattern);
}

void SetShadePalette(CShadeDib& surface, const ShadeColours& system)
{
    for (int i = 0; i <= 128; ++i)
        SetRampEntry(surface, i, system.shadow, system.face, i);
    for (int i = 1; i <= 128; ++i)
        SetRampEntry(surface, 127 + i, system.face, system.highlight, i);
}

void FillCubeGradient(CShadeDib& surface, std::uint8_t granularity)
{
    if (!surface.IsValid() || surface.BitsPerPixel() != 8)
        return;
    const int g = granularity;
    const int w = surface.Width();
    const int h = surface.Height();
    // The cubes depend on the row or the column only, so they are worked out once.
    std::vector<int> rowCubes(h);
    for (int r = 0; r < h; ++r)
        rowCubes[r] = Cube(RowRamp(r, h));
    std::vector<int> columnCubes(w);
    for (int x = 0; x < w; ++x)
        columnCubes[x] = Cube(ColumnRamp(x, w));

    const int grain = 32767 / std::max(1, 2 * g);
    for (int r = 0; r < h; ++r) {
        std::uint8_t* row = Row(surface, r);
        for (int x = 0; x < w; ++x) {
            int t = (rowCubes[r] + columnCubes[x]) * (128 - g) / 128 + 128;
            if (t < g)
                t = g;
            if (t > 255 - g)
                t = 255 - g;
            row[x] = static_cast<std::uint8_t>(t);
            Add(row[x], RuntimeRand() / grain - g);
        }
    }
}
