#pragma once

#include <QHeaderView>

// CHeaderCtrlEx is a horizontal list header of a fixed height, whatever its font:
// every layout of the list asks it for its size and gets that height.
class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT

public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    // SetHeight sets the header's height in pixels and has the list lay it out again.
    void SetHeight(int height);

    // sizeHint has the height set, whatever the font.
    QSize sizeHint() const override;

private:
    int m_height = 20;
};
