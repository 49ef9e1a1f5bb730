#include "ShadeButtonFaces.h"

#include "RenderShade.h"

#include <algorithm>

namespace {

// Alternates the shadow end (0) and the highlight end (255) of the palette,
// starting with 0 at the first stored pixel, so the focus frame looks dotted.
void DotLine(CShadeDib& line)
{
    std::uint8_t* bits = line.GetBits();
    if (!bits)
        return;
    const bool horizontal = line.Height() == 1;
    const int length = horizontal ? line.Width() : line.Height();
    const std::size_t step = horizontal ? 1 : line.LineWidth();
    for (int i = 0; i < length; ++i)
        bits[i * step] = i % 2 == 0 ? 0 : 255;
}

} // namespace

void ShadeButtonFaces::SetShade(int width, int height, int focusMargin, std::uint8_t granularity,
                                std::uint8_t highlight, std::uint8_t colouring, ColorRef colour,
                                const ShadeColours& system)
{
    m_focusLineH.Create(std::max(1, width - 2 * focusMargin - 1), 1, 8);
    m_focusLineV.Create(1, std::max(1, height - 2 * focusMargin), 8);
    m_surfaceNormal.Create(width, height, 8);
    for (CShadeDib* surface : {&m_focusLineH, &m_focusLineV, &m_surfaceNormal})
        SetShadePalette(*surface, system);
    m_surfaceNormal.BlendPalette(colour, colouring);

    DotLine(m_focusLineH);
    DotLine(m_focusLineV);
    FillCubeGradient(m_surfaceNormal, granularity);

    m_surfaceDisabled.Clone(m_surfaceNormal);
    m_surfaceHot.Clone(m_surfaceNormal);
    m_surfaceHot.BlendPalette(system.highlight, highlight);
    m_surfacePressed.Clone(m_surfaceHot);
}
