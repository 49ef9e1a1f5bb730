#include "results/SelectedIconDelegate.h"

#include <QWidget>

void SelectedIconDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected) || option->icon.isNull())
        return;
    // An icon with its own image for the selected mode is drawn as it is.
    const qreal pixelRatio = option->widget ? option->widget->devicePixelRatioF() : 1.0;
    const QPixmap ownColours = option->icon.pixmap(option->decorationSize, pixelRatio, QIcon::Normal);
    QIcon icon;
    icon.addPixmap(ownColours, QIcon::Normal);
    icon.addPixmap(ownColours, QIcon::Selected);
    option->icon = icon;
}
