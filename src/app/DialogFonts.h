#pragma once

#include <QFont>
#include <QString>

// Fonts are asked for by the face names the layout was made with; where a face is
// missing, a condensed face stands in, whose widths come closest to them.

// DialogFont returns the dialog's own font, 8-point Tahoma.
QFont DialogFont();
// CellHeightFont returns the face at the largest pixel size whose line height
// (ascent plus descent) fits cellHeight pixels, with the given weight: such
// fonts are asked for by their cell height, not their em size.
QFont CellHeightFont(const QString& face, int cellHeight, int weight);
