#pragma once

#include <QFont>
#include <QString>

// CellHeightFont returns the font face at the largest pixel size whose line
// height (ascent plus descent) fits cellHeight pixels, with the given weight:
// fonts are asked for by their cell height, not their em size.
QFont CellHeightFont(const QString& face, int cellHeight, int weight);
