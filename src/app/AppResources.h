#pragma once

#include <QIcon>

// RegisterAppResources makes the compiled-in pictures (":/icons/...")
// available; the resources live in a static library, so they are registered by hand.
void RegisterAppResources();
// ApplicationIcon returns the application icon with all its sizes, 16 to 256 pixels.
QIcon ApplicationIcon();
