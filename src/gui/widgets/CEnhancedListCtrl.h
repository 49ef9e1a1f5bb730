#pragma once

#include <QIcon>
#include <QTreeWidget>

class CHeaderCtrlEx;
class SelectedIconDelegate;

// CEnhancedListCtrl is a report list: a view of text rows with an icon in
// the first column, single selection, a header of a chosen height, and the icon of the
// selected row drawn in its own colours. A header click never reorders the rows.
class CEnhancedListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    explicit CEnhancedListCtrl(QWidget* parent = nullptr);

    // SetHeaderHeight makes the header height pixels high, whatever its font.
    void SetHeaderHeight(int height);
    // HeaderCtrl returns the list's header.
    CHeaderCtrlEx* HeaderCtrl() const { return m_header; }
    // SetRowImage sets the image every appended row shows in its first column.
    void SetRowImage(const QIcon& image);
    // AppendRow adds a row with itemText in its first column and the row image, and
    // returns its index.
    int AppendRow(const QString& itemText);
    // SetInfoTips turns on or off the tooltip that shows a cell's whole text when the
    // cell is too narrow for it.
    void SetInfoTips(bool on);

protected:
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool ShowInfoTip(QEvent* event);

    CHeaderCtrlEx* m_header;
    SelectedIconDelegate* m_delegate;
    QIcon m_rowImage;
    bool m_infoTips = false;
};
