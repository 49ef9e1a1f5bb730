#pragma once

#include <QRect>

class QWidget;

// The dialog layout is given in dialog units of an 8-point Tahoma base at 96 DPI:
// four horizontal units are six pixels, eight vertical units thirteen pixels.

// DialogUnitsToPixels converts a rectangle in dialog units to pixels, rounding to nearest.
QRect DialogUnitsToPixels(int x, int y, int width, int height);
// PlaceControl gives a dialog's control its member name and its place, given in dialog units.
void PlaceControl(QWidget* control, const char* name, const QRect& units);
