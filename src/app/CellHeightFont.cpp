#include "app/CellHeightFont.h"

#include <QFontMetrics>

QFont CellHeightFont(const QString& face, int cellHeight, int weight)
{
    QFont font(face);
    font.setWeight(QFont::Weight(weight));
    int pixelSize = cellHeight;
    font.setPixelSize(pixelSize);
    while (pixelSize > 1 && QFontMetrics(font).height() > cellHeight) {
        font.setPixelSize(--pixelSize);
    }
    return font;
}
