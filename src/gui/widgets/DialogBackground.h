#pragma once

#include "ShadeDib.h"

class QWidget;

// DialogBackground paints a dialog's client area with the green-tinted corner
// gradient, rendered anew at each paint at the current client size.
class DialogBackground {
public:
    // DialogBackground serves dialog and tells Qt not to erase its background,
    // since every paint covers the whole client area.
    explicit DialogBackground(QWidget* dialog);

    // Paint renders the gradient at the dialog's size and draws it in one copy;
    // the dialog calls it from its paintEvent.
    void Paint();

    // Surface returns the gradient of the last paint.
    const CShadeDib& Surface() const { return m_surface; }

private:
    QWidget* m_dialog;
    CShadeDib m_surface;
};
