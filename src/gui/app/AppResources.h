#pragma once

#include "ColorRef.h"

#include <QIcon>

// DialogTint is the hue of the dialogs' background gradient.
inline constexpr ColorRef DialogTint = 0x00FF00;

// ApplicationIcon returns the application icon with all its sizes, 16 to 256 pixels.
QIcon ApplicationIcon();
