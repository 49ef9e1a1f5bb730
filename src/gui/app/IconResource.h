#pragma once

#include <QPixmap>

// RegisterIconResources makes the application's compiled-in pictures (":/icon/...",
// ":/icons/...", ":/bitmap/...") available; they live in a static library that nothing
// else refers to, so they are registered by hand, once, before the first look-up.
void RegisterIconResources();
// LoadIconResource returns the application's icon with resource number id at its
// own size, or a null pixmap for 0 or a number that has no icon.
QPixmap LoadIconResource(unsigned id);
