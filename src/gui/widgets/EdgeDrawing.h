#pragma once

#include <QColor>

class QPainter;
class QPixmap;
class QRect;

// Draw3dRect draws a one-pixel frame just inside rect: topLeft along the top and
// left, bottomRight along the bottom and right.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);

// DrawEdge draws a two-pixel raised or sunken 3-D edge just inside rect in the
// application palette's light, midlight, dark and shadow colours.
void DrawEdge(QPainter& painter, const QRect& rect, bool sunken);

// DrawEmbossed draws the opaque shape of pixmap in rect as a disabled picture:
// in shadow, over a copy in highlight one pixel below and to the right.
void DrawEmbossed(QPainter& painter, const QRect& rect, const QPixmap& pixmap, const QColor& highlight,
                  const QColor& shadow);
