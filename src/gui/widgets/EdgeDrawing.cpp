#include "widgets/EdgeDrawing.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>

namespace {

QImage Silhouette(const QPixmap& pixmap, const QColor& colour)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb solid = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) > 127 ? solid : 0;
    }
    return image;
}

} // namespace

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    painter.fillRect(x, y, w - 1, 1, topLeft);
    painter.fillRect(x, y, 1, h - 1, topLeft);
    painter.fillRect(x + w - 1, y, 1, h, bottomRight);
    painter.fillRect(x, y + h - 1, w, 1, bottomRight);
}

void DrawEdge(QPainter& painter, const QRect& rect, bool sunken)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor light = palette.color(QPalette::Active, QPalette::Light);
    const QColor midlight = palette.color(QPalette::Active, QPalette::Midlight);
    const QColor dark = palette.color(QPalette::Active, QPalette::Dark);
    const QColor shadow = palette.color(QPalette::Active, QPalette::Shadow);
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (sunken) {
        Draw3dRect(painter, rect, dark, light);
        Draw3dRect(painter, inner, shadow, midlight);
    } else {
        Draw3dRect(painter, rect, midlight, shadow);
        Draw3dRect(painter, inner, light, dark);
    }
}

void DrawEmbossed(QPainter& painter, const QRect& rect, const QPixmap& pixmap, const QColor& highlight,
                  const QColor& shadow)
{
    painter.drawImage(rect.translated(1, 1), Silhouette(pixmap, highlight));
    painter.drawImage(rect, Silhouette(pixmap, shadow));
}
