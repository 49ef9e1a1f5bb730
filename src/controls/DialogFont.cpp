#include "controls/DialogFont.h"

#include <QFontMetrics>

QFont DialogFont(const QString& face, int cellHeight, int weight)
{
    QFont font(face);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    // A pixel size is the em height; the wanted height includes the leading above
    // and below the letters, so shrink until the whole cell fits.
    int pixelSize = qMax(1, cellHeight);
    font.setPixelSize(pixelSize);
    while (pixelSize > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--pixelSize);
    return font;
}
