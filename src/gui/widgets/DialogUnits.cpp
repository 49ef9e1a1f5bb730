#include "widgets/DialogUnits.h"

#include <QWidget>

namespace {

// Rounds value * numerator / denominator to the nearest integer, halves away from zero.
int ScaleRounded(int value, int numerator, int denominator)
{
    const long long scaled = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / denominator : (scaled - half) / denominator);
}

int HorizontalPixels(int units) { return ScaleRounded(units, 3, 2); }
int VerticalPixels(int units) { return ScaleRounded(units, 13, 8); }

}

QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    return QRect(HorizontalPixels(x), VerticalPixels(y), HorizontalPixels(width), VerticalPixels(height));
}

void PlaceControl(QWidget* control, const char* name, const QRect& units)
{
    control->setObjectName(name);
    control->setGeometry(DialogUnitsToPixels(units.x(), units.y(), units.width(), units.height()));
}
