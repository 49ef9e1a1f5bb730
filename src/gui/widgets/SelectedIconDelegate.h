#pragma once

#include <QStyledItemDelegate>

// SelectedIconDelegate draws cells as the style does and can draw a cell's icon again,
// on its own, where the style puts it.
class SelectedIconDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // PaintIconOver draws the icon of the cell at index in its own colours over what
    // has been drawn there; option gives the cell's rectangle.
    void PaintIconOver(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
