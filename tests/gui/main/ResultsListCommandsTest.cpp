/*
 * Drives the results list through the shared fixture. Rows come from AppendListRow or
 * AppendCertificateRow, or from a ResultsListTable that hands out a row id with AppendScanRow and
 * later fills that row through FinishScanRow or RestartScanRow. Pop-up menus are handled by a
 * WindowAnswerer callback, which records what the menu offered and then clicks or closes it, so a
 * right click or menu key returns once the menu has been dealt with. Each init opens a fresh
 * dialog and puts Untouched on the clipboard, so any command that should copy nothing must leave
 * that text there.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "main/ResultsListTable.h"
#include "main/UiThreadGate.h"
#include "report/ResultRow.h"
#include "scan/ScanResult.h"
#include "widgets/CEnhancedListCtrl.h"
#include "cert/CertificateCache.h"
#include "support/TestFiles.h"
#include "support/WindowAnswerer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Cells in column order: address, port, subject, issue date, expiry date, status; the failed row
// has an empty subject and empty dates.
const QStringList ScannedRow = {"192.0.2.10", "443", "Test Server", "01/31/2013", "01/31/2015",
                                "This SSL certificate is VALID"};
const QStringList FailedRow = {"192.0.2.10", "636", "", "", "", "No SSL service running on this host"};
// init puts this on the clipboard, and any test that expects no copy checks that it is still
// there.
const QString Untouched = "clipboard before the command";

// What the list's pop-up menu offered.
struct MenuSeen {
    // Item texts in menu order; a separator shows as empty text.
    QStringList items;
    // Size of the first item's icon, the mark shown beside Copy Row.
    QSize markSize;
};

}

// Copy Row with its menu, Clear All and the clicks on the results list.
class ResultsListCommandsTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { Close(); }

    void copyRowFromTheMenuPutsTheRowsLineOnTheClipboard_data();
    void copyRowFromTheMenuPutsTheRowsLineOnTheClipboard();
    void rightClickWithNoRowSelectedOffersOnlyTheFileScan_data();
    void rightClickWithNoRowSelectedOffersOnlyTheFileScan();
    void copyRowWithNoRowSelectedLeavesTheClipboard();
    void clickEnablesOrDisablesViewCert_data();
    void clickEnablesOrDisablesViewCert();
    void keyboardSelectionUpdatesViewCertAsAClick_data();
    void keyboardSelectionUpdatesViewCertAsAClick();
    void clearAllRemovesTheRowsAndDisablesViewCertAndReport_data();
    void clearAllRemovesTheRowsAndDisablesViewCertAndReport();
    void escapeLeavesTheWindowOpenWithItsRows();
    void menuKeysShowTheMenuOfTheCurrentRow_data();
    void menuKeysShowTheMenuOfTheCurrentRow();
    void copyPutsEachSelectedRowOnItsOwnLine();
    void deleteRemovesTheSelectedRows();
    void headerClickSortsDatesAsDatesAndScansStillFinishTheirRows();
    void scansWhoseRowsAreGoneWriteNowhere_data();
    void scansWhoseRowsAreGoneWriteNowhere();
    void rowIconsAndTipsTellTheOutcome();

private:
    // Found again after every Open in init; it is only valid between init and cleanup.
    QTreeWidget* m_list = nullptr;
};

void ResultsListCommandsTest::init()
{
    Open();
    m_list = Find<QTreeWidget>("m_resultsList");
    QGuiApplication::clipboard()->setText(Untouched);
}

// The copied line joins Host, Sub Name, Issue Date and Expiry Date with " ### " and leaves out the
// port and status; empty cells leave nothing after their label, and text beyond ASCII, &, < and >
// are copied unchanged.
void ResultsListCommandsTest::copyRowFromTheMenuPutsTheRowsLineOnTheClipboard_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("copied");
    QTest::newRow("scanned row")
        << ScannedRow << "Host: 192.0.2.10 ### Sub Name: Test Server ### Issue Date: 01/31/2013 ### Expiry Date: 01/31/2015";
    QTest::newRow("failed row") << FailedRow << "Host: 192.0.2.10 ### Sub Name:  ### Issue Date:  ### Expiry Date: ";
    QTest::newRow("text beyond ascii")
        << QStringList({"127.0.0.1", "443", "zürich & <co>", "02/03/2024", "02/03/2025", "VALID"})
        << "Host: 127.0.0.1 ### Sub Name: zürich & <co> ### Issue Date: 02/03/2024 ### Expiry Date: 02/03/2025";
}

void ResultsListCommandsTest::copyRowFromTheMenuPutsTheRowsLineOnTheClipboard()
{
    QFETCH(QStringList, row);
    QFETCH(QString, copied);
    // An earlier row makes the clicked one row 1, so the copy has to come from the clicked row
    // rather than the first one.
    AppendListRow(m_list, {"127.0.0.7", "443", "Other Row", "01/01/2020", "01/01/2030", "VALID"});
    AppendListRow(m_list, row);

    QList<MenuSeen> menus;
    // Called when the pop-up shows: it records the texts and the first icon's size, then clicks
    // the first item, Copy Row.
    WindowAnswerer answerer(WindowAnswerer::PopupMenu, [&menus](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        MenuSeen seen;
        for (QAction* action : menu->actions())
            seen.items << action->text();
        seen.markSize = menu->actions().value(0)->icon().availableSizes().value(0);
        menus << seen;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    });
    // The press of the right button selects the row it is on.
    ClickList(m_list, Qt::RightButton, RowCentre(m_list, 1));

    QCOMPARE(menus.size(), 1);
    // Copy Row, Rescan, a separator, then the file scan; only this one menu may have appeared.
    QCOMPARE(menus[0].items, QStringList({"Copy Row", "Rescan", "", "Scan Targets from File..."}));
    QCOMPARE(menus[0].markSize, QSize(13, 13));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void ResultsListCommandsTest::rightClickWithNoRowSelectedOffersOnlyTheFileScan_data()
{
    // Number of rows, and whether a row was selected by a left click before the right click below
    // them.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("rowSelectedBefore");
    QTest::newRow("empty list") << 0 << false;
    QTest::newRow("below the rows") << 1 << false;
    QTest::newRow("below the rows, a row selected before") << 1 << true;
}

void ResultsListCommandsTest::rightClickWithNoRowSelectedOffersOnlyTheFileScan()
{
    QFETCH(int, rows);
    QFETCH(bool, rowSelectedBefore);
    for (int row = 0; row < rows; ++row)
        AppendListRow(m_list, ScannedRow);
    if (rowSelectedBefore)
        ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));

    QStringList enabled;
    WindowAnswerer answerer(WindowAnswerer::PopupMenu, [&enabled](QWidget* popup) {
        for (QAction* action : qobject_cast<QMenu*>(popup)->actions()) {
            if (action->isEnabled() && !action->isSeparator())
                enabled << action->text();
        }
        // Closing without choosing means no command runs.
        popup->close();
    });
    // A right click below the rows must clear the selection, leaving the file scan as the only
    // enabled item, with separators and disabled items not counted.
    ClickList(m_list, Qt::RightButton, BelowTheRows(m_list));
    QCOMPARE(answerer.Answered(), 1);
    QCOMPARE(enabled, QStringList({"Scan Targets from File..."}));
    QVERIFY(m_list->selectedItems().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
}

void ResultsListCommandsTest::copyRowWithNoRowSelectedLeavesTheClipboard()
{
    AppendListRow(m_list, ScannedRow);
    // The menu offers it only over a selected row; its command is reached here without one.
    Find<QMenu>("m_listMenuPopup")->actions().first()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), Untouched);
}

void ResultsListCommandsTest::clickEnablesOrDisablesViewCert_data()
{
    // Whether the row carries a certificate, whether the click is on it or below it, the button's
    // state before and the state required after.
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<bool>("onTheRow");
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledAfter");
    QTest::newRow("row with a certificate enables") << true << true << false << true;
    QTest::newRow("row without one leaves it disabled") << false << true << false << false;
    QTest::newRow("row without one disables") << false << true << true << false;
    QTest::newRow("below the rows disables") << true << false << true << false;
}

void ResultsListCommandsTest::clickEnablesOrDisablesViewCert()
{
    QFETCH(bool, certificate);
    QFETCH(bool, onTheRow);
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledAfter);
    // The cells alone do not tell: a row without a certificate has a subject here.
    if (certificate)
        AppendCertificateRow(m_list, ScannedRow);
    else
        AppendListRow(m_list, ScannedRow);
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    // The current item and the forced button state are set first, so the click alone decides the
    // outcome.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    viewCert->setEnabled(enabledBefore);

    // A click below the rows leaves nothing selected, and that must disable View Cert.
    ClickList(m_list, Qt::LeftButton, onTheRow ? RowCentre(m_list, 0) : BelowTheRows(m_list));
    QCOMPARE(m_list->selectedItems().size(), onTheRow ? 1 : 0);
    QCOMPARE(viewCert->isEnabled(), enabledAfter);
}

void ResultsListCommandsTest::keyboardSelectionUpdatesViewCertAsAClick_data()
{
    // The second column is the button's state before the key press, set opposite to the state
    // expected afterwards, so the test can only pass if moving to the row changed it.
    QTest::addColumn<bool>("reachedHasCertificate");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("to a row with a certificate") << true << false;
    QTest::newRow("to a failed row") << false << true;
}

void ResultsListCommandsTest::keyboardSelectionUpdatesViewCertAsAClick()
{
    QFETCH(bool, reachedHasCertificate);
    QFETCH(bool, enabled);
    AppendCertificateRow(m_list, ScannedRow);
    if (reachedHasCertificate)
        AppendCertificateRow(m_list, ScannedRow);
    else
        AppendListRow(m_list, FailedRow);
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    m_list->setCurrentItem(m_list->topLevelItem(0));
    viewCert->setEnabled(enabled);

    m_list->setFocus();
    // Down moves from row 0 to row 1 and selects it, which must update View Cert as a click on it
    // would.
    QTest::keyClick(m_list, Qt::Key_Down);
    QCOMPARE(m_list->selectedItems().value(0), m_list->topLevelItem(1));
    QCOMPARE(viewCert->isEnabled(), reachedHasCertificate);
}

void ResultsListCommandsTest::clearAllRemovesTheRowsAndDisablesViewCertAndReport_data()
{
    // The View Cert and Report states before clicking, and the number of rows; an empty list is
    // cleared too.
    QTest::addColumn<bool>("viewCertEnabled");
    QTest::addColumn<bool>("reportEnabled");
    QTest::addColumn<int>("rows");
    QTest::newRow("after a scan") << false << true << 2;
    QTest::newRow("after a click on a row") << true << true << 2;
    QTest::newRow("report disabled") << true << false << 1;
    QTest::newRow("empty list") << false << true << 0;
}

void ResultsListCommandsTest::clearAllRemovesTheRowsAndDisablesViewCertAndReport()
{
    QFETCH(bool, viewCertEnabled);
    QFETCH(bool, reportEnabled);
    QFETCH(int, rows);
    // Two bytes are cached under the rows' address, which must be written before going on, and the
    // cached certificate must still be there after Clear All.
    const uint8_t certificate[] = {0x30, 0x00};
    QCOMPARE(WriteCertificateCache("192.0.2.10", certificate, sizeof certificate), 1);
    for (int row = 0; row < rows; ++row)
        AppendListRow(m_list, ScannedRow);
    m_list->setCurrentItem(m_list->topLevelItem(0));
    auto* clearAll = Find<QPushButton>("m_clearButton");
    auto* viewCert = Find<QPushButton>("m_viewCertButton");
    auto* report = Find<QPushButton>("m_reportButton");
    clearAll->setEnabled(true);
    viewCert->setEnabled(viewCertEnabled);
    report->setEnabled(reportEnabled);
    // With Status moved to the first visual place, clearing must keep the columns, their titles
    // and the header order, and remove only the items.
    m_list->header()->moveSection(5, 0);

    QTest::mouseClick(clearAll, Qt::LeftButton);
    QCOMPARE(m_list->topLevelItemCount(), 0);
    // Clear All stays enabled after use, while View Cert and Report are turned off.
    QVERIFY(clearAll->isEnabled());
    QVERIFY(!viewCert->isEnabled());
    QVERIFY(!report->isEnabled());
    QCOMPARE(m_list->columnCount(), 6);
    QCOMPARE(m_list->headerItem()->text(5), QString("Status"));
    QCOMPARE(m_list->header()->visualIndex(5), 0);
    QCOMPARE(CachedCertificate("192.0.2.10").size(), sizeof certificate);
}

void ResultsListCommandsTest::escapeLeavesTheWindowOpenWithItsRows()
{
    AppendListRow(m_list, ScannedRow);
    for (QWidget* focus : {static_cast<QWidget*>(m_list), Find<QWidget>("m_hostEdit")}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(Dialog().isVisible());
    }
    QCOMPARE(RowTexts(m_list, 0), ScannedRow);
}

void ResultsListCommandsTest::menuKeysShowTheMenuOfTheCurrentRow_data()
{
    QTest::addColumn<int>("key");
    // Key and modifiers are kept as ints in the data table and cast back when the key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift f10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void ResultsListCommandsTest::menuKeysShowTheMenuOfTheCurrentRow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    AppendListRow(m_list, {"127.0.0.7", "443", "Other Row", "01/01/2020", "01/01/2030", "VALID"});
    AppendListRow(m_list, ScannedRow);
    m_list->setFocus();
    // Row 1 is made current, so the menu must act on it; Copy Row then puts row 1's line, not row
    // 0's, on the clipboard.
    m_list->setCurrentItem(m_list->topLevelItem(1));

    WindowAnswerer answerer(WindowAnswerer::PopupMenu, [](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().first()).center());
    });
    QTest::keyClick(m_list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(answerer.Answered(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Host: 192.0.2.10 ### Sub Name: Test Server ### Issue Date: 01/31/2013 ### Expiry Date: 01/31/2015"));
}

void ResultsListCommandsTest::copyPutsEachSelectedRowOnItsOwnLine()
{
    AppendListRow(m_list, {"127.0.0.7", "443", "Other Row", "01/01/2020", "01/01/2030", "VALID"});
    AppendListRow(m_list, FailedRow);
    AppendListRow(m_list, ScannedRow);
    // A click on row 2 and a Ctrl-click on row 0 select both and leave the failed row 1 out.
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 2));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(m_list, 0));
    QCOMPARE(m_list->selectedItems().size(), 2);

    // Ctrl+C writes the selected rows in list order, one per line, joined by "\n" with no newline
    // after the last.
    QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("Host: 127.0.0.7 ### Sub Name: Other Row ### Issue Date: 01/01/2020 ### Expiry Date: 01/01/2030\n"
                     "Host: 192.0.2.10 ### Sub Name: Test Server ### Issue Date: 01/31/2013 ### Expiry Date: 01/31/2015"));
}

void ResultsListCommandsTest::deleteRemovesTheSelectedRows()
{
    const QStringList other = {"127.0.0.7", "443", "Other Row", "01/01/2020", "01/01/2030", "VALID"};
    AppendCertificateRow(m_list, ScannedRow);
    AppendListRow(m_list, other);
    AppendListRow(m_list, FailedRow);
    auto* report = Find<QPushButton>("m_reportButton");
    report->setEnabled(true);
    // The current row, the one clicked last, has the certificate.
    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 1));
    // Shift-clicking row 0 extends the selection from row 1, so rows 0 and 1 are selected and row
    // 0, which has the certificate, is current; that enables View Cert.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowCentre(m_list, 0));
    QVERIFY(Find<QPushButton>("m_viewCertButton")->isEnabled());

    // Deleting both leaves only the failed row, which disables View Cert, while Report stays on as
    // long as any row remains.
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCOMPARE(m_list->topLevelItemCount(), 1);
    QCOMPARE(RowTexts(m_list, 0), FailedRow);
    QVERIFY(!Find<QPushButton>("m_viewCertButton")->isEnabled());
    QVERIFY(report->isEnabled());

    ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 0));
    // Deleting the last row also turns Report off.
    QTest::keyClick(m_list, Qt::Key_Delete);
    QCOMPARE(m_list->topLevelItemCount(), 0);
    QVERIFY(!report->isEnabled());
}

// Rows filled through the table as scans fill them; the cells show month/day/year,
// the order is by the dates themselves, and a scan finishing after the sort finds its own row.
void ResultsListCommandsTest::headerClickSortsDatesAsDatesAndScansStillFinishTheirRows()
{
    struct Scan {
        const char* address;
        // Expiry time in seconds since the epoch, turned below into the month/day/year text the
        // cell shows.
        std::time_t notAfter;
    };
    // 12/01/2020, 01/15/2031, 06/30/2025: as texts they would sort 01/15/2031 first.
    const Scan scans[] = {{"127.0.0.1", 1606780800}, {"127.0.0.2", 1926115200}, {"127.0.0.3", 1751241600}};
    // The table writes into the dialog's own list, so header clicks on the list reorder the rows
    // that the table fills.
    ResultsListTable table(qobject_cast<CEnhancedListCtrl*>(m_list), std::make_shared<UiThreadGate>());
    std::vector<int> ids;
    std::vector<ScanResult> results;
    for (const Scan& scan : scans) {
        ScanResult result;
        result.addressText = scan.address;
        result.target.port = 443;
        result.statusText = "This SSL certificate is VALID";
        CertificateFacts facts;
        facts.subject = scan.address;
        facts.notAfter = scan.notAfter;
        // "mm/dd/yyyy" needs 10 characters plus the terminating NUL; gmtime_r gives the UTC day,
        // so the text does not depend on the local time zone.
        char text[16];
        std::tm calendar{};
        gmtime_r(&scan.notAfter, &calendar);
        std::strftime(text, sizeof text, "%m/%d/%Y", &calendar);
        facts.expiryDate = text;
        result.facts = facts;
        // AppendScanRow adds the row and returns its id, which FinishScanRow uses later to find
        // the row.
        ids.push_back(table.AppendScanRow(FinishedRow(result)));
        results.push_back(result);
    }
    // Two rows are finished before sorting and the third only after the first header click, so
    // that finish has to find a row that has already moved.
    table.FinishScanRow(ids[0], results[0]);
    table.FinishScanRow(ids[1], results[1]);
    QHeaderView* header = m_list->header();
    // The centre of the expiry column's section, in header viewport coordinates.
    const QPoint expiry(header->sectionViewportPosition(ColumnExpiryDate) + header->sectionSize(ColumnExpiryDate) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, expiry);
    table.FinishScanRow(ids[2], results[2]);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, expiry);
    // After three clicks the rows must be in ascending date order, 2020, 2025, 2031, and a fourth
    // click must reverse it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, expiry);

    QStringList order;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        order << m_list->topLevelItem(row)->text(ColumnAddress);
        // Each subject was set to its own address, so matching cells show that every finish wrote
        // into its own row, wherever the sort moved it.
        QCOMPARE(m_list->topLevelItem(row)->text(ColumnSubject), order.last());
    }
    QCOMPARE(order, QStringList({"127.0.0.1", "127.0.0.3", "127.0.0.2"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, expiry);
    QCOMPARE(m_list->topLevelItem(0)->text(ColumnAddress), QString("127.0.0.2"));
}

void ResultsListCommandsTest::scansWhoseRowsAreGoneWriteNowhere_data()
{
    // The row of the second scan is removed either by Delete or by Clear All.
    QTest::addColumn<bool>("clearAll");
    QTest::newRow("row deleted") << false;
    QTest::newRow("list cleared") << true;
}

// A scan may end after the user removed its row: its result goes nowhere, the rows
// still there keep theirs, and a rescan of it makes a row under an id never used.
void ResultsListCommandsTest::scansWhoseRowsAreGoneWriteNowhere()
{
    QFETCH(bool, clearAll);
    ResultsListTable table(qobject_cast<CEnhancedListCtrl*>(m_list), std::make_shared<UiThreadGate>());
    // Builds a finished result whose subject is "subject of " plus the address.
    const auto scanned = [](const char* address) {
        ScanResult result;
        result.addressText = address;
        result.target.port = 443;
        result.statusText = "This SSL certificate is VALID";
        CertificateFacts facts;
        facts.subject = std::string("subject of ") + address;
        result.facts = facts;
        return result;
    };
    const ScanResult results[] = {scanned("127.0.0.1"), scanned("127.0.0.2"), scanned("127.0.0.3")};
    std::vector<int> ids;
    for (const ScanResult& result : results)
        ids.push_back(table.AppendScanRow(FinishedRow(result)));
    if (clearAll) {
        // The button follows the scans of the dialog, and these rows came from none.
        auto* button = Find<QPushButton>("m_clearButton");
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        ClickList(m_list, Qt::LeftButton, RowCentre(m_list, 1));
        QTest::keyClick(m_list, Qt::Key_Delete);
    }

    // Finishing the removed row's id must change nothing, so every remaining row still shows an
    // empty subject.
    table.FinishScanRow(ids[1], results[1]);
    QCOMPARE(m_list->topLevelItemCount(), clearAll ? 0 : 2);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        QCOMPARE(m_list->topLevelItem(row)->text(ColumnSubject), QString());
    if (!clearAll) {
        // After the deletion, id 2's row now sits at index 1, and its finish must still reach it
        // there.
        table.FinishScanRow(ids[2], results[2]);
        QCOMPARE(m_list->topLevelItem(1)->text(ColumnSubject), QString("subject of 127.0.0.3"));
    }
    // Restarting the gone row must return a fresh id, never one of the three already issued, and
    // add a row at the end that RowId reports under that id.
    const int rescanned = table.RestartScanRow(ids[1], FinishedRow(results[1]));
    QVERIFY(std::find(ids.begin(), ids.end(), rescanned) == ids.end());
    QCOMPARE(table.RowId(m_list->topLevelItemCount() - 1), rescanned);
    QCOMPARE(m_list->topLevelItem(m_list->topLevelItemCount() - 1)->text(ColumnAddress), QString("127.0.0.2"));
}

// Each outcome has an icon of its own; the tip tells what the cells do not.
void ResultsListCommandsTest::rowIconsAndTipsTellTheOutcome()
{
    // Each case has a name, used as its subject and in failure messages, an optional validity and
    // trust, and a text that its tip must contain.
    struct Row {
        const char* name;
        std::optional<CertificateValidity> validity; // none: no certificate was read
        // No trust means trust was not checked.
        std::optional<CertificateTrust> trust;
        const char* tipPart;
    };
    const Row rows[] = {
        {"trusted", CertificateValidity::Valid, CertificateTrust{true, "", true, "good.test"}, "Names good.test"},
        {"not checked", CertificateValidity::Valid, std::nullopt, "Days left:"},
        {"untrusted", CertificateValidity::Valid, CertificateTrust{false, "self-signed certificate", true, "a.test"},
         "Not trusted: self-signed certificate"},
        {"other name", CertificateValidity::Valid, CertificateTrust{true, "", false, "b.test"}, "Does not name b.test"},
        {"expired", CertificateValidity::Expired, std::nullopt, "Expired"},
        {"not yet valid", CertificateValidity::NotYetValid, std::nullopt, "Days left:"},
        {"no certificate", std::nullopt, std::nullopt, ""},
    };
    ResultsListTable table(qobject_cast<CEnhancedListCtrl*>(m_list), std::make_shared<UiThreadGate>());
    const std::time_t now = std::time(nullptr);
    for (const Row& row : rows) {
        ScanResult result;
        result.addressText = "127.0.0.1";
        result.target.port = 443;
        if (row.validity) {
            CertificateFacts facts;
            facts.subject = row.name;
            facts.validity = *row.validity;
            // Expired rows end 3 days ago and all other rows 40 days from now, which is why "Days
            // left:" shows in tips.
            facts.notAfter = *row.validity == CertificateValidity::Expired ? now - 3 * 86400 : now + 40 * 86400;
            result.facts = facts;
        }
        result.trust = row.trust;
        // Each row is appended and finished at once with the same result.
        table.FinishScanRow(table.AppendScanRow(FinishedRow(result)), result);
    }
    // QIcon cannot be compared directly, so icons are compared as 16-pixel images.
    const auto iconOf = [this](int row) { return m_list->topLevelItem(row)->icon(ColumnAddress).pixmap(16).toImage(); };
    // Trusted, doubtful, out of date, none: four shapes; rows of one outcome share one.
    QCOMPARE(iconOf(1), iconOf(0));
    QCOMPARE(iconOf(3), iconOf(2));
    QCOMPARE(iconOf(5), iconOf(4));
    // One icon of each kind, compared in all six pairs, none of which may be equal.
    const QList<QImage> kinds{iconOf(0), iconOf(2), iconOf(4), iconOf(6)};
    for (int first = 0; first < kinds.size(); ++first)
        for (int second = first + 1; second < kinds.size(); ++second)
            QVERIFY2(kinds[first] != kinds[second], qPrintable(QString("%1 and %2").arg(first).arg(second)));
    // Each tip must contain its part; the no-certificate row's part is empty and always matches,
    // so its tip is checked separately for being empty.
    for (int row = 0; row < int(std::size(rows)); ++row) {
        const QString tip = m_list->topLevelItem(row)->toolTip(ColumnStatus);
        QVERIFY2(tip.contains(rows[row].tipPart), qPrintable(QString(rows[row].name) + ": " + tip));
    }
    QVERIFY(m_list->topLevelItem(6)->toolTip(ColumnStatus).isEmpty());
}

// QTEST_MAIN runs every private slot, and the moc include compiles the meta-object code for this
// file's Q_OBJECT class.
QTEST_MAIN(ResultsListCommandsTest)
#include "ResultsListCommandsTest.moc"
