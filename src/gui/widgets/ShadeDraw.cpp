#include "widgets/ShadeDraw.h"

#include "ShadeDib.h"
#include "widgets/SystemColours.h"

#include <QPainter>

#include <cstring>

namespace {

QList<QRgb> ColourTable(const CShadeDib& surface)
{
    QList<QRgb> table;
    table.reserve(surface.PaletteCount());
    for (int i = 0; i < surface.PaletteCount(); ++i)
        table.append(ToQColor(surface.PaletteEntry(i)).rgb());
    return table;
}

const std::uint8_t* StoredRowOf(const CShadeDib& surface, int y)
{
    return surface.GetBits() + std::size_t(surface.Height() - 1 - y) * surface.LineWidth();
}

QImage TrueColourImage(const CShadeDib& surface)
{
    QImage image(surface.Width(), surface.Height(), QImage::Format_BGR888);
    for (int y = 0; y < surface.Height(); ++y)
        std::memcpy(image.scanLine(y), StoredRowOf(surface, y), std::size_t(surface.Width()) * 3);
    return image;
}

QImage IndexedImage(const CShadeDib& surface)
{
    QImage image(surface.Width(), surface.Height(), QImage::Format_Indexed8);
    image.setColorTable(ColourTable(surface));
    const int depth = surface.BitsPerPixel();
    for (int y = 0; y < surface.Height(); ++y) {
        const std::uint8_t* stored = StoredRowOf(surface, y);
        uchar* line = image.scanLine(y);
        if (depth == 8) {
            std::memcpy(line, stored, std::size_t(surface.Width()));
            continue;
        }
        // 1 and 4 bits per pixel: the leftmost pixel sits in the highest bits.
        const int perByte = 8 / depth;
        const int mask = (1 << depth) - 1;
        for (int x = 0; x < surface.Width(); ++x) {
            const int shift = 8 - depth * (x % perByte + 1);
            line[x] = static_cast<uchar>((stored[x / perByte] >> shift) & mask);
        }
    }
    return image;
}

} // namespace

QImage ShadeDibImage(const CShadeDib& surface)
{
    if (!surface.IsValid() || surface.Width() == 0 || surface.Height() == 0)
        return {};
    return surface.BitsPerPixel() == 24 ? TrueColourImage(surface) : IndexedImage(surface);
}

bool Draw(const CShadeDib& surface, QPainter* painter, int x, int y)
{
    if (!surface.IsValid() || !painter)
        return false;
    const QImage image = ShadeDibImage(surface);
    if (!image.isNull())
        painter->drawImage(QPoint(x, y), image);
    return true;
}
