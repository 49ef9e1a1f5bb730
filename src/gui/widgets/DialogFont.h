#pragma once

#include <QFont>
#include <QString>

// Fonts are asked for by the face names the layout was made with; where a face is
// missing, a condensed face stands in, whose widths come closest to them.

// DialogFont returns the dialogs' own font, 8-point Tahoma.
QFont DialogFont();
// CellHeightFont returns face with the given weight, not underlined and antialiased,
// at the largest pixel size whose line height (ascent plus descent) fits cellHeight
// pixels: such fonts are asked for by their cell height, not their em size.
QFont CellHeightFont(const QString& face, int cellHeight, int weight);
