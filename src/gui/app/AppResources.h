#pragma once

#include <QIcon>

// ApplicationIcon returns the application icon with all its sizes, 16 to 256 pixels.
QIcon ApplicationIcon();
