/*
 * Helpers for tests that inspect painted shade surfaces. They read the colour shown at a point
 * through the surface's palette, count strongly red pixels in an image, and match a colour against
 * the palette entries of a reference gradient near the expected index.
 */
#include "support/SurfacePixels.h"

#include "ShadeDib.h"
#include "widgets/SystemColours.h"

#include <QColor>

#include <cstdlib>

namespace {

// The gradient's noise moves a pixel at most this many palette steps either way.
constexpr int GradientNoise = 8;

}

QRgb SurfaceRgb(const CShadeDib& surface, QPoint at)
{
    return ToQColor(surface.PaletteEntry(surface.PixelIndex(at.x(), at.y()))).rgb();
}

int CountReddish(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only when red is above 180 and green and blue are both below 70; the
            // bool adds as 0 or 1.
            count += c.red() > 180 && c.green() < 70 && c.blue() < 70;
        }
    }
    return count;
}

bool ShowsGradientAt(QRgb colour, const CShadeDib& reference, QPoint at)
{
    const int expected = reference.PixelIndex(at.x(), at.y());
    for (int index = 0; index < reference.PaletteCount(); ++index) {
        // The window is twice the noise because each of two renderings may drift by GradientNoise:
        // an expected index of 100 accepts entries 84 through 116.
        if (ToQColor(reference.PaletteEntry(index)).rgb() == colour && std::abs(index - expected) <= 2 * GradientNoise)
            return true;
    }
    return false;
}
