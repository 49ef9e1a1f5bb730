#pragma once

#include "ColorRef.h"
#include "ShadeDib.h"

#include <cstdint>

// The six prepared surfaces of a shaded button: the faces for each state and the
// two dotted lines of the focus frame. They are rendered once and only copied
// when the button paints.
class ShadeButtonFaces {
public:
    // SetShade renders all six surfaces for a button of width x height whose
    // focus frame is inset by focusMargin: the corner gradient with noise of
    // +-granularity steps tinted colouring percent toward colour; hot and pressed
    // faces lightened highlight percent toward the system highlight colour.
    void SetShade(int width, int height, int focusMargin, std::uint8_t granularity, std::uint8_t highlight,
                  std::uint8_t colouring, ColorRef colour, const ShadeColours& system);

    // The surfaces as the button draws them, one per state, and the focus lines.
    const CShadeDib& Normal() const { return m_surfaceNormal; }
    const CShadeDib& Pressed() const { return m_surfacePressed; }
    const CShadeDib& Disabled() const { return m_surfaceDisabled; }
    const CShadeDib& Hot() const { return m_surfaceHot; }
    const CShadeDib& FocusLineH() const { return m_focusLineH; }
    const CShadeDib& FocusLineV() const { return m_focusLineV; }

private:
    CShadeDib m_surfaceNormal;
    CShadeDib m_surfacePressed;
    CShadeDib m_surfaceDisabled;
    CShadeDib m_surfaceHot;
    CShadeDib m_focusLineH;
    CShadeDib m_focusLineV;
};
