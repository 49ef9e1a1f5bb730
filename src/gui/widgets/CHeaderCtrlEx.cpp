#include "widgets/CHeaderCtrlEx.h"

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
}

void CHeaderCtrlEx::SetHeight(int height)
{
    m_height = height;
    updateGeometry();
    // The tree view lays its header and rows out again on this signal.
    emit geometriesChanged();
}

QSize CHeaderCtrlEx::sizeHint() const
{
    return QSize(QHeaderView::sizeHint().width(), m_height);
}
