#include "widgets/CEnhancedListCtrl.h"

#include "widgets/CHeaderCtrlEx.h"
#include "widgets/SelectedIconDelegate.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTimer>
#include <QStringList>
#include <QToolTip>

// A row of this list: it compares by the sort keys of the sorted column where
// both cells have one, and it keeps an id under which the list finds it.
class CEnhancedListCtrl::IdentifiedRow : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    IdentifiedRow(CEnhancedListCtrl* list, int id) : QTreeWidgetItem(list, Type), m_rows(list->m_rowsById), m_id(id)
    {
        list->m_rowsById->emplace(m_id, this);
    }
    // However a row goes (Delete, Clear All), no id leads to it after. The rows
    // that go with the list find its index gone already.
    ~IdentifiedRow() override
    {
        if (const std::shared_ptr<RowsById> rows = m_rows.lock())
            rows->erase(m_id);
    }

    int Id() const { return m_id; }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget()->sortColumn();
        const QVariant key = data(column, CEnhancedListCtrl::SortKeyRole);
        const QVariant otherKey = other.data(column, CEnhancedListCtrl::SortKeyRole);
        if (key.isValid() && otherKey.isValid())
            return key.toLongLong() < otherKey.toLongLong();
        return QTreeWidgetItem::operator<(other);
    }

private:
    std::weak_ptr<RowsById> m_rows;
    int m_id;
};

CEnhancedListCtrl::CEnhancedListCtrl(QWidget* parent)
    : QTreeWidget(parent)
    , m_header(new CHeaderCtrlEx(this))
    , m_delegate(new SelectedIconDelegate(this))
{
    // The header is taken over at once, so the columns and widths given later live on it.
    setHeader(m_header);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(false);
    // Sorting stays off (it would also make the header unclickable), so rows
    // appended or changed later stay where they are; a click sorts once.
    setSortingEnabled(false);
    m_header->setSectionsClickable(true);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(m_delegate);
    connect(m_header, &QHeaderView::sectionClicked, this, &CEnhancedListCtrl::SortByColumn);
}

void CEnhancedListCtrl::SortByColumn(int column)
{
    m_sortOrder = column == m_sortedColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                : Qt::AscendingOrder;
    m_sortedColumn = column;
    m_header->setSortIndicatorShown(true);
    sortItems(column, m_sortOrder);
}

void CEnhancedListCtrl::SetHeaderHeight(int height)
{
    m_header->SetHeight(height);
}

void CEnhancedListCtrl::SetRowImage(const QIcon& image)
{
    m_rowImage = image;
}

int CEnhancedListCtrl::AppendRow(const QString& itemText)
{
    // The scroll range is that of the last layout: rows appended since have not
    // moved it, and the view still stands at its end unless the user moved it.
    const bool atBottom = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    auto* item = new IdentifiedRow(this, m_nextRowId++);
    item->setText(0, itemText);
    item->setIcon(0, m_rowImage);
    if (atBottom)
        ScrollToEndSoon();
    // Sorting is off, so the row is the last; asking the list for its index would
    // search every row.
    return topLevelItemCount() - 1;
}

int CEnhancedListCtrl::RowId(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || item->type() != IdentifiedRow::Type)
        return -1;
    return static_cast<const IdentifiedRow*>(item)->Id();
}

QTreeWidgetItem* CEnhancedListCtrl::RowWithId(int rowId) const
{
    const auto found = m_rowsById->find(rowId);
    // A row taken out of the list without being deleted is no row of it.
    if (found == m_rowsById->end() || found->second->treeWidget() != this)
        return nullptr;
    return found->second;
}

void CEnhancedListCtrl::ScrollToEndSoon()
{
    // Laying the rows out for each one appended would take ever longer with many
    // rows; one scroll after the rows of this turn of the event loop does for all.
    if (m_scrollToEndPending)
        return;
    m_scrollToEndPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollToEndPending = false;
        scrollToBottom();
    });
}

void CEnhancedListCtrl::SetInfoTips(bool on)
{
    m_infoTips = on;
}

bool CEnhancedListCtrl::viewportEvent(QEvent* event)
{
    if (m_infoTips && event->type() == QEvent::ToolTip)
        return ShowInfoTip(event);
    return QTreeWidget::viewportEvent(event);
}

void CEnhancedListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    // The style tints a selected row's icon with the highlight and may lay a focus
    // frame over it; the icon drawn again on top shows in its own colours.
    const QModelIndex first = index.siblingAtColumn(0);
    if (!selectionModel()->isSelected(first))
        return;
    QStyleOptionViewItem cell = option;
    cell.rect = visualRect(first);
    m_delegate->PaintIconOver(painter, cell, first);
}

bool CEnhancedListCtrl::ShowInfoTip(QEvent* event)
{
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const bool cut = index.isValid() && itemDelegateForIndex(index)->sizeHint(option, index).width() > option.rect.width();
    // A cut cell shows its whole text, above the row's own tip when it has one.
    QStringList tip;
    if (cut)
        tip << index.data().toString();
    if (index.isValid() && !index.data(Qt::ToolTipRole).toString().isEmpty())
        tip << index.data(Qt::ToolTipRole).toString();
    if (!tip.isEmpty())
        QToolTip::showText(help->globalPos(), tip.join("\n\n"), viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}
