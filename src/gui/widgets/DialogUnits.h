#pragma once

#include <QRect>

#include <utility>

class QWidget;

// The dialog layout is given in dialog units of an 8-point Tahoma base at 96 DPI:
// four horizontal units are six pixels, eight vertical units thirteen pixels.

// DialogUnitsToPixels converts a rectangle in dialog units to pixels, rounding to nearest.
QRect DialogUnitsToPixels(int x, int y, int width, int height);
// PlaceControl gives a dialog's control its member name and its place, given in dialog units.
void PlaceControl(QWidget* control, const char* name, const QRect& units);

// Place creates a control of the dialog with the given constructor arguments and
// puts it at its place, given in dialog units, under its member name.
template <typename Control, typename... Arguments>
Control* Place(QWidget* dialog, const char* name, QRect units, Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., dialog);
    PlaceControl(control, name, units);
    return control;
}
