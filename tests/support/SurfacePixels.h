#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

class CShadeDib;

// SurfaceRgb returns the colour the surface shows at a place, y counted from the top.
QRgb SurfaceRgb(const CShadeDib& surface, QPoint at);
// CountReddish counts the image's pixels that read as red text.
int CountReddish(const QImage& image);
// ShowsGradientAt tells whether colour, shown at a place of a painted gradient, is an
// entry of the reference gradient's palette no further from the entry the reference
// has there than the noise of two renderings allows.
bool ShowsGradientAt(QRgb colour, const CShadeDib& reference, QPoint at);
