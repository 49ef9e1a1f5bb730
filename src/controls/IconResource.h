#pragma once

#include <QPixmap>

// LoadIconResource returns the application's icon with resource number id at its
// own size, or a null pixmap for 0 or a number that has no icon.
QPixmap LoadIconResource(unsigned id);
