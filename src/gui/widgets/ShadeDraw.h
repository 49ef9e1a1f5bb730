#pragma once

#include <QImage>

class CShadeDib;
class QPainter;

// ShadeDibImage returns the surface as an image, top row first: an indexed image
// with the surface's colour table (256 entries for 8 bits per pixel), or a
// blue-green-red one for 24 bits; a null image for an empty surface.
QImage ShadeDibImage(const CShadeDib& surface);

// Draw paints the whole surface unscaled with its top-left corner at (x, y);
// false, and nothing drawn, when the surface is empty or there is no painter.
bool Draw(const CShadeDib& surface, QPainter* painter, int x, int y);
