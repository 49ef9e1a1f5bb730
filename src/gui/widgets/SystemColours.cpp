#include "widgets/SystemColours.h"

#include <QGuiApplication>
#include <QPalette>

ShadeColours SystemShadeColours()
{
    const QPalette palette = QGuiApplication::palette();
    return {ToColorRef(palette.color(QPalette::Active, QPalette::Light)),
            ToColorRef(palette.color(QPalette::Active, QPalette::Button)),
            ToColorRef(palette.color(QPalette::Active, QPalette::Dark))};
}

QColor ToQColor(ColorRef colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

ColorRef ToColorRef(const QColor& colour)
{
    return MakeColorRef(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                        static_cast<std::uint8_t>(colour.blue()));
}
