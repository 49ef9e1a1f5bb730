#pragma once

#include "ColorRef.h"

#include <cstdint>

class CShadeDib;

// Patterns RenderShade knows; every other number gives the plain noise fill.
enum ShadePattern {
    ShadeNoise = 0,
    ShadeDiagonal = 1,
    ShadeVertical = 2,
    ShadeHorizontal = 3,
    ShadeVerticalCube = 4,
    ShadeHorizontalCube = 5,
    ShadeCornerCube = 6,
    ShadeEdgeBands = 7,
    ShadeStrokes = 8
};

// RenderShade re-creates surface at width x height, 8 bits per pixel, with the
// palette from system tinted 5 % toward colour, and fills it with pattern.
// Every pixel that receives noise draws one value from the thread's RuntimeRand.
void RenderShade(CShadeDib& surface, int pattern, int width, int height, ColorRef colour,
                 const ShadeColours& system);

// SetShadePalette fills all 256 entries with the ramp from system.shadow through
// system.face (entry 128 just above it) to system.highlight (entry 255).
void SetShadePalette(CShadeDib& surface, const ShadeColours& system);

// FillCubeGradient gives every pixel the corner gradient, light toward the
// top-left, limited to granularity .. 255 - granularity, plus noise of about
// +-granularity steps.
void FillCubeGradient(CShadeDib& surface, std::uint8_t granularity);
