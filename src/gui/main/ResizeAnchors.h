#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// ResizeAnchors lays a window's controls out again when it changes size: each
// control keeps its distance to the edges it is anchored to, so at the size the
// controls were placed for everything stands where it was placed.
class ResizeAnchors {
public:
    enum Anchor {
        Grow,        // keeps all four distances: takes the extra room
        Across,      // keeps its distances to the top, left and right edges: takes the extra width
        Bottom,      // keeps its distance to the left and bottom edges
        BottomRight, // keeps its distance to the right and bottom edges
    };

    // ResizeAnchors takes the window's size the controls are placed for.
    explicit ResizeAnchors(QSize placedFor);

    // Anchor adds control at its present geometry.
    void Add(QWidget* control, Anchor anchor);
    // Apply lays the controls out for the window's new size.
    void Apply(QSize size) const;

private:
    struct Placed {
        QWidget* control;
        Anchor anchor;
        QRect geometry;
    };

    QSize m_placedFor;
    std::vector<Placed> m_controls;
};
