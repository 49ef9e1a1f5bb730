#pragma once

#include "ColorRef.h"
#include "ShadeDib.h"

#include <QSize>

class QWidget;

// DialogBackground paints a dialog's client area with a tinted corner gradient,
// rendered anew at the first paint at each client size (or with other colours).
class DialogBackground {
public:
    // DialogBackground serves dialog, whose gradient tint gives its hue, and tells Qt
    // not to erase its background, since every paint covers the whole client area.
    DialogBackground(QWidget* dialog, ColorRef tint);

    // Paint renders the gradient at the dialog's size when that is new and draws it
    // in one copy; the dialog calls it from its paintEvent.
    void Paint();

private:
    QWidget* m_dialog;
    ColorRef m_tint;
    CShadeDib m_surface;
    QSize m_renderedSize;
    ShadeColours m_renderedColours{};
};
