#pragma once

#include <QStyledItemDelegate>

// SelectedIconDelegate draws the icon of a selected row in its own colours over the
// selection highlight, where the style would tint it with the highlight colour.
class SelectedIconDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
