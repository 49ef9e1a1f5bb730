#pragma once

#include <QLabel>

// ClickableLabel is a plain label that reports a click with the left button
// released over it, so that its dialog can act on it like on a button.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    // ClickableLabel creates an empty label whose text is always plain, never marked up.
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    // clicked is emitted when the left button is released over the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
