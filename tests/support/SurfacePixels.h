#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

class CShadeDib;

// SurfaceRgb returns the colour the surface shows at a place, y counted from the top.
QRgb SurfaceRgb(const CShadeDib& surface, QPoint at);
// CountReddish counts the image's pixels that read as red text.
int CountReddish(const QImage& image);
