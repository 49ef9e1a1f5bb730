/*
 * Configures the results list once: row selection, a header whose sections all move, tips, then
 * the six titled columns with their starting widths, the header's height and font, and the row
 * image and its size.
 */
#include "main/ResultsListSetup.h"

#include "widgets/DialogFont.h"
#include "widgets/CEnhancedListCtrl.h"
#include "widgets/CHeaderCtrlEx.h"

#include <array>

namespace {

struct ColumnSetup {
    const char* title;
    int width;
};

// Titles and widths are applied by index in this order, the widths in pixels.
constexpr std::array<ColumnSetup, 6> Columns = {{
    {"Host IP Address", 120},
    {"Port", 80},
    {"Cert Subject Name", 120},
    {"Issue Date", 80},
    {"Expiry Date", 80},
    {"Status", 200},
}};

constexpr int HeaderHeight = 28;
constexpr int RowImageSize = 24;

} // namespace

void InitResultsList(CEnhancedListCtrl* list, const QIcon& rowImage)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setAllColumnsShowFocus(true);
    list->HeaderCtrl()->setSectionsMovable(true);
    // The first section is movable too, so the address column can be moved like the others.
    list->HeaderCtrl()->setFirstSectionMovable(true);
    list->SetInfoTips(true);

    QStringList titles;
    for (const ColumnSetup& column : Columns)
        titles.append(QString::fromLatin1(column.title));
    list->setHeaderLabels(titles);
    for (int i = 0; i < int(Columns.size()); ++i)
        list->setColumnWidth(i, Columns[i].width);

    list->SetHeaderHeight(HeaderHeight);
    list->HeaderCtrl()->setFont(CellHeightFont(QStringLiteral("MS Shell Dlg"), 12, 600));

    list->setIconSize(QSize(RowImageSize, RowImageSize));
    list->SetRowImage(rowImage);
}
