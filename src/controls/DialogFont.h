#pragma once

#include <QFont>

// DialogFont returns a font asked for by face name, not underlined and antialiased,
// whose cell height (ascent plus descent) is at most cellHeight pixels, and as tall
// as the face allows within that.
QFont DialogFont(const QString& face, int cellHeight, int weight);
