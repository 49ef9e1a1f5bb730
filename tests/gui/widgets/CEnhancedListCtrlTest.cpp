/*
 * Qt Test cases that build the results list the way the main dialog does, beside a line edit, and
 * check its columns, its fixed header height, sorting by header clicks, scrolling on append, how a
 * selected row's icon is drawn and tooltips for cut cells. Each test makes its own ListWindow,
 * which owns the window and both child widgets. The test fills rows through AddRows, waits until
 * the window is exposed, then drives the list with synthetic mouse, focus or help events. It then
 * compares row order, geometry or grabbed viewport pixels. Each _data slot adds the rows that its
 * same-named test reads with QFETCH.
 */
#include "widgets/CEnhancedListCtrl.h"
#include "widgets/CHeaderCtrlEx.h"
#include "main/ResultsListSetup.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Pure blue is the test icon's only colour, so a cell pixel of exactly this colour can only come
// from the icon drawn without any tint.
const QColor IconColour(0, 0, 255);
// A 24 by 24 icon drawn with no blending covers exactly 576 pixels of IconColour, which is the
// count IconColouredPixels must return.
constexpr int IconPixels = 24 * 24;

QIcon SolidIcon()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(IconColour);
    return QIcon(pixmap);
}

// The results list set up as the main dialog does it, beside an edit field that can
// take the focus away from it.
struct ListWindow {
    // The window is declared first, so it exists before edit and list are created as its children;
    // as their parent it deletes both when the struct is destroyed.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    CEnhancedListCtrl* list = new CEnhancedListCtrl(&window);

    ListWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(list);
        window.resize(702, 300);
        // The list gets its columns, header and behaviour here, before the window is shown;
        // setUpGivesColumnsAndBehaviour checks what this call leaves.
        InitResultsList(list, SolidIcon());
        window.show();
    }

    void AddRows(const QStringList& addresses)
    {
        for (const QString& address : addresses) {
            // The port column is filled through the index AppendRow returns, which names the row
            // just added.
            const int row = list->AppendRow(address);
            list->topLevelItem(row)->setText(1, QStringLiteral("443"));
        }
    }

    QStringList RowAddresses() const
    {
        QStringList addresses;
        // Rows are read top to bottom in their current order, so after a sort the list matches the
        // sorted addresses.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            addresses.append(list->topLevelItem(row)->text(0));
        return addresses;
    }

    // The pixels of the row's first cell that have exactly the icon's colour.
    int IconColouredPixels(int row) const
    {
        // The viewport is rendered as it stands now; converting to RGB32 drops alpha, so
        // pixelColor compares exactly against the opaque IconColour.
        const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // visualRect is in viewport coordinates, the same ones the grabbed image uses.
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        int count = 0;
        // Both loops include bottom() and right(), since QRect puts those on the last pixel inside
        // the cell.
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x)
                count += image.pixelColor(x, y) == IconColour;
        }
        return count;
    }
};

} // namespace

// Each private slot is one test function run by QTEST_MAIN; a slot ending in _data supplies the
// rows its same-named slot reads with QFETCH.
class CEnhancedListCtrlTest : public QObject {
    Q_OBJECT

private slots:
    void setUpGivesColumnsAndBehaviour();
    void headerKeepsItsHeight_data();
    void headerKeepsItsHeight();
    void headerClickSortsTheRows_data();
    void headerClickSortsTheRows();
    void appendedRowIsScrolledIntoViewOnlyFromTheBottom();
    void selectedRowIconKeepsItsColours_data();
    void selectedRowIconKeepsItsColours();
    void infoTipShowsOnlyCutTexts_data();
    void infoTipShowsOnlyCutTexts();
};

void CEnhancedListCtrlTest::setUpGivesColumnsAndBehaviour()
{
    ListWindow window;
    CEnhancedListCtrl* list = window.list;

    const QStringList titles{"Host IP Address", "Port", "Cert Subject Name", "Issue Date", "Expiry Date", "Status"};
    const QList<int> widths{120, 80, 120, 80, 80, 200};
    // Six columns with these titles and widths, which add up to 680 pixels.
    QCOMPARE(list->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(list->headerItem()->text(column), titles[column]);
        QCOMPARE(list->columnWidth(column), widths[column]);
    }
    // 28 pixels is the header height that headerKeepsItsHeight expects to survive changes to font,
    // size and columns.
    QCOMPARE(list->header()->sizeHint().height(), 28);
    QCOMPARE(list->header()->font().family(), QStringLiteral("MS Shell Dlg"));
    QCOMPARE(list->header()->font().weight(), QFont::DemiBold);
    // The header font is at most 12 pixels high, so its text fits inside the 28-pixel header.
    QVERIFY(QFontMetrics(list->header()->font()).height() <= 12);
    QCOMPARE(list->iconSize(), QSize(24, 24));
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!list->rootIsDecorated());
    QVERIFY(list->header()->sectionsMovable());
    QVERIFY(list->header()->isFirstSectionMovable());
    QVERIFY(!list->header()->stretchLastSection());
    // Qt's own sorting is off, yet header clicks still reorder the rows, as
    // headerClickSortsTheRows shows.
    QVERIFY(!list->isSortingEnabled());
}

void CEnhancedListCtrlTest::headerKeepsItsHeight_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("height");

    // Each row names one change made after the list is shown and the header height expected after
    // it; only SetHeaderHeight moves the height away from 28.
    QTest::newRow("after set-up") << QString() << 28;
    QTest::newRow("a font too tall for the header") << QStringLiteral("tall font") << 28;
    QTest::newRow("list resized") << QStringLiteral("resize list") << 28;
    QTest::newRow("column resized") << QStringLiteral("resize column") << 28;
    QTest::newRow("column moved") << QStringLiteral("move column") << 28;
    QTest::newRow("first column moved last") << QStringLiteral("move first column") << 28;
    QTest::newRow("height set again") << QStringLiteral("height 40") << 40;
}

void CEnhancedListCtrlTest::headerKeepsItsHeight()
{
    QFETCH(QString, change);
    QFETCH(int, height);

    ListWindow window;
    window.AddRows({"127.0.0.1", "127.0.0.2"});
    // Waiting for exposure gives the header and viewport real geometry before the change is
    // applied.
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    CEnhancedListCtrl* list = window.list;
    QHeaderView* header = list->header();

    if (change == "tall font") {
        QFont tall = header->font();
        // A 40-pixel font is taller than the 28-pixel header, yet the height still must not grow.
        tall.setPixelSize(40);
        header->setFont(tall);
    } else if (change == "resize list") {
        window.window.resize(400, 500);
    } else if (change == "resize column") {
        header->resizeSection(5, 20);
        header->resizeSection(2, 300);
    } else if (change == "move column") {
        header->moveSection(1, 4);
    } else if (change == "move first column") {
        // Column 0 can be moved because set-up makes the first section movable.
        header->moveSection(0, 5);
    } else if (change == "height 40") {
        list->SetHeaderHeight(40);
    }
    // Deferred layout and geometry updates run here, so the checks below see their result.
    QApplication::processEvents();

    QCOMPARE(header->height(), height);
    // The viewport starts right below the header, with no gap and no overlap.
    QCOMPARE(list->viewport()->geometry().top(), header->geometry().top() + height);
    // Row 0 sits at the top of the viewport rather than under the header.
    QCOMPARE(list->visualRect(list->model()->index(0, 0)).top(), 0);
}

void CEnhancedListCtrlTest::headerClickSortsTheRows_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QStringList>("ascending");
    // In the text row, a click on column 0 sorts the addresses as strings: .1, .2, .3.
    QTest::newRow("by text") << false << QStringList({"127.0.0.1", "127.0.0.2", "127.0.0.3"});
    // Keys 3, 20, 100 of the rows in the order added, which as texts would sort 100 first.
    QTest::newRow("by sort key") << true << QStringList({"127.0.0.3", "127.0.0.1", "127.0.0.2"});
}

void CEnhancedListCtrlTest::headerClickSortsTheRows()
{
    QFETCH(bool, keyed);
    QFETCH(QStringList, ascending);
    ListWindow window;
    window.AddRows({"127.0.0.3", "127.0.0.1", "127.0.0.2"});
    // Column 5 always shows the key as text; only the keyed row also stores it under SortKeyRole,
    // and the sort then uses that value instead of the text.
    const QList<int> keys{3, 20, 100};
    for (int row = 0; row < 3; ++row) {
        window.list->topLevelItem(row)->setText(5, QString::number(keys[row]));
        if (keyed)
            window.list->topLevelItem(row)->setData(5, CEnhancedListCtrl::SortKeyRole, keys[row]);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    QHeaderView* header = window.list->header();
    // Section centres come from sectionViewportPosition, so the click hits the section wherever it
    // is currently drawn.
    const QPoint centre(header->sectionViewportPosition(5) + header->sectionSize(5) / 2, header->height() / 2);
    const int column = keyed ? 5 : 0;
    const QPoint clicked = keyed ? centre
                                 : QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, centre.y());

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, clicked);
    // The first click sorts ascending on the clicked column; a second click at the same place
    // reverses the order.
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(window.RowAddresses(), ascending);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, clicked);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(window.RowAddresses(), descending);
    // Rows appended later stay at the end.
    window.AddRows({"127.0.0.0"});
    QCOMPARE(window.RowAddresses().last(), QString("127.0.0.0"));
}

void CEnhancedListCtrlTest::appendedRowIsScrolledIntoViewOnlyFromTheBottom()
{
    ListWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    CEnhancedListCtrl* list = window.list;
    QScrollBar* bar = list->verticalScrollBar();
    // Rows are added one at a time, so each append gets its own chance to scroll.
    for (int row = 0; row < 30; ++row)
        window.AddRows({QString("127.0.0.%1").arg(row)});
    // The scroll follows once the event loop runs.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    // Row 29 is the last row and lies wholly inside the viewport.
    const QRect last = list->visualItemRect(list->topLevelItem(29));
    QVERIFY(last.top() >= 0 && last.bottom() <= list->viewport()->rect().bottom());

    // At the top the view is away from the bottom, so the next append must leave the scroll
    // position alone.
    bar->setValue(0);
    window.AddRows({"127.0.1.1"});
    // 50 ms gives any queued scroll time to run before the value is checked.
    QTest::qWait(50);
    QCOMPARE(bar->value(), 0);
    // The new row 30 stays out of sight.
    QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->topLevelItem(30))));
}

void CEnhancedListCtrlTest::selectedRowIconKeepsItsColours_data()
{
    QTest::addColumn<bool>("listHasFocus");

    QTest::newRow("list has the focus") << true;
    QTest::newRow("focus elsewhere") << false;
}

void CEnhancedListCtrlTest::selectedRowIconKeepsItsColours()
{
    QFETCH(bool, listHasFocus);

    ListWindow window;
    window.AddRows({"127.0.0.1", "127.0.0.2"});
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));
    // The window is activated so that setFocus really moves the focus to the chosen widget.
    window.window.activateWindow();
    // The cast gives both branches the common type QWidget*, because the two pointer types differ
    // and neither converts to the other.
    QWidget* focus = listHasFocus ? static_cast<QWidget*>(window.list) : window.edit;
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    // Row 0 becomes current and selected, while row 1 stays unselected as a reference.
    window.list->setCurrentItem(window.list->topLevelItem(0));
    QVERIFY(window.list->topLevelItem(0)->isSelected());

    // Both counts are 576: the selection highlight must not tint the selected row's icon, whether
    // or not the list has focus.
    QCOMPARE(window.IconColouredPixels(0), IconPixels);
    QCOMPARE(window.IconColouredPixels(1), IconPixels);
}

void CEnhancedListCtrlTest::infoTipShowsOnlyCutTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");

    // A long address in a 50-pixel column is cut and should get a tip; a short one in 200 pixels
    // fits and should not.
    QTest::newRow("cut") << QStringLiteral("127.100.200.250") << 50 << true;
    QTest::newRow("fits") << QStringLiteral("127.0.0.1") << 200 << false;
}

void CEnhancedListCtrlTest::infoTipShowsOnlyCutTexts()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, shown);

    // A tip left over from another row could make isVisible true, so it is hidden first and the
    // test waits until it is gone.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    ListWindow window;
    window.AddRows({text});
    window.list->setColumnWidth(0, width);
    QVERIFY(QTest::qWaitForWindowExposed(&window.window));

    const QPoint inCell = window.list->visualRect(window.list->model()->index(0, 0)).center();
    // The tooltip request is built as Qt would build it on hover: a position in viewport
    // coordinates, a global position mapped from it, and the event sent straight to the viewport.
    QHelpEvent event(QEvent::ToolTip, inCell, window.list->viewport()->mapToGlobal(inCell));
    QApplication::sendEvent(window.list->viewport(), &event);

    // When the tip is shown, it holds the cell's full text.
    QCOMPARE(QToolTip::isVisible(), shown);
    if (shown)
        QCOMPARE(QToolTip::text(), text);
}

// QTEST_MAIN supplies main with a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(CEnhancedListCtrlTest)
#include "CEnhancedListCtrlTest.moc"
