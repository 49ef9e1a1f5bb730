#pragma once

#include "ColorRef.h"

#include <QColor>

// SystemShadeColours returns the button highlight, face and shadow colours: the
// Light, Button and Dark roles of the application palette.
ShadeColours SystemShadeColours();

// ToQColor turns a 0x00BBGGRR colour into an opaque QColor.
QColor ToQColor(ColorRef colour);

// ToColorRef turns a QColor into 0x00BBGGRR, dropping its alpha.
ColorRef ToColorRef(const QColor& colour);
