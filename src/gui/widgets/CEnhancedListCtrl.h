#pragma once

#include <QIcon>
#include <QTreeWidget>

#include <memory>
#include <unordered_map>

class CHeaderCtrlEx;
class SelectedIconDelegate;

// CEnhancedListCtrl is a report list: a view of text rows with an icon in
// the first column, single selection, a header of a chosen height, and the icon of the
// selected row drawn in its own colours. A header click sorts the rows by that column,
// a second click the other way; rows appended later go to the end. A row appended while
// the view shows the last row is scrolled into view, once the event loop runs again.
class CEnhancedListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // SortKeyRole is the role of a cell's sort key (a number); rows whose cells both
    // have one compare by it, others by their texts.
    static constexpr int SortKeyRole = Qt::UserRole + 64;

    explicit CEnhancedListCtrl(QWidget* parent = nullptr);

    // SetHeaderHeight makes the header height pixels high, whatever its font.
    void SetHeaderHeight(int height);
    // HeaderCtrl returns the list's header.
    CHeaderCtrlEx* HeaderCtrl() const { return m_header; }
    // SetRowImage sets the image every appended row shows in its first column.
    void SetRowImage(const QIcon& image);
    const QIcon& RowImage() const { return m_rowImage; }
    // AppendRow adds a row with itemText in its first column and the row image, and
    // returns its index.
    int AppendRow(const QString& itemText);
    // RowId returns the id of the row at an index: a number no other row of this
    // list had, which the row keeps while rows are sorted or removed (an index
    // would not); -1 when there is no such row or it was not appended here.
    int RowId(int row) const;
    // RowWithId returns the row of that id, or nullptr once it is gone; it takes
    // the same time however many rows there are.
    QTreeWidgetItem* RowWithId(int rowId) const;
    // SetInfoTips turns on or off the tooltip that shows a cell's whole text when the
    // cell is too narrow for it.
    void SetInfoTips(bool on);

protected:
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    class IdentifiedRow;

    bool ShowInfoTip(QEvent* event);
    void ScrollToEndSoon();
    void SortByColumn(int column);

    CHeaderCtrlEx* m_header;
    // The header flips its own indicator on a click; the order is kept here.
    int m_sortedColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    SelectedIconDelegate* m_delegate;
    QIcon m_rowImage;
    bool m_infoTips = false;
    int m_nextRowId = 0;
    // Every row appended here, by id; a row takes itself out when it is deleted,
    // unless the list (and with it this index) is gone first.
    using RowsById = std::unordered_map<int, QTreeWidgetItem*>;
    std::shared_ptr<RowsById> m_rowsById = std::make_shared<RowsById>();
    bool m_scrollToEndPending = false;
};
