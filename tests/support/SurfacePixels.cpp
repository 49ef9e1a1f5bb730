#include "support/SurfacePixels.h"

#include "ShadeDib.h"
#include "widgets/SystemColours.h"

#include <QColor>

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
            count += c.red() > 180 && c.green() < 70 && c.blue() < 70;
        }
    }
    return count;
}
