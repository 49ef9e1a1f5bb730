#include "widgets/SelectedIconDelegate.h"

#include <QApplication>
#include <QPainter>

void SelectedIconDelegate::PaintIconOver(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (cell.icon.isNull())
        return;
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &cell, cell.widget);
    cell.icon.paint(painter, iconRect, cell.decorationAlignment, QIcon::Normal, QIcon::Off);
}
