/*
 * Keeps each control's first geometry and reapplies it shifted or stretched by how far the window
 * differs from placedFor. A window 100 pixels wider widens Grow and Across controls by 100 and
 * moves BottomRight ones 100 to the right.
 */
#include "main/ResizeAnchors.h"

#include <QWidget>

ResizeAnchors::ResizeAnchors(QSize placedFor) : m_placedFor(placedFor)
{
}

void ResizeAnchors::Add(QWidget* control, Anchor anchor)
{
    m_controls.push_back({control, anchor, control->geometry()});
}

void ResizeAnchors::Apply(QSize size) const
{
    // Negative when the window is smaller than placedFor, so controls then shrink or move up and
    // left by that much.
    const int extraWidth = size.width() - m_placedFor.width();
    const int extraHeight = size.height() - m_placedFor.height();
    for (const Placed& placed : m_controls) {
        QRect geometry = placed.geometry;
        switch (placed.anchor) {
        case Grow:
            geometry.setSize(geometry.size() + QSize(extraWidth, extraHeight));
            break;
        case Across:
            geometry.setWidth(geometry.width() + extraWidth);
            break;
        case Bottom:
            geometry.translate(0, extraHeight);
            break;
        case BottomRight:
            geometry.translate(extraWidth, extraHeight);
            break;
        }
        placed.control->setGeometry(geometry);
    }
}
