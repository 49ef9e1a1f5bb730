#include "widgets/DialogFont.h"

#include <QFontMetrics>
#include <QStringList>

namespace {

QFont FaceWithStandIn(const QString& face)
{
    QFont font;
    font.setFamilies(QStringList{face, "DejaVu Sans Condensed"});
    return font;
}

} // namespace

QFont DialogFont()
{
    QFont font = FaceWithStandIn("Tahoma");
    font.setPointSize(8);
    return font;
}

QFont CellHeightFont(const QString& face, int cellHeight, int weight)
{
    QFont font = FaceWithStandIn(face);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    int pixelSize = qMax(1, cellHeight);
    font.setPixelSize(pixelSize);
    while (pixelSize > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--pixelSize);
    return font;
}
