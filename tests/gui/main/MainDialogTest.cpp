/*
 * Checks the main dialog just after it opens, through the shared fixture, with a fresh dialog for
 * each test row. The tests cover default field values, window size limits and flags, control
 * geometry derived from dialog units, the tab chain, the results list's columns, the scan
 * command's input checks and the rule by which a service-type radio sets the port. The input and
 * radio tests end by requiring StoredSettingsNow() to be empty, so refused scans and radio clicks
 * store nothing. The resize test closes the dialog and calls OpenAgain so that the reopened dialog
 * shows the size and column width kept from the first one.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "support/MessageBoxCatcher.h"

#include "BuildSettings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

// The main dialog as it opens: its controls, their places and order, the results
// list's set-up, the input checks of the scan command and the radio-button rule.
class MainDialogTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    void init() { Open(); }
    void cleanup() { Close(); }

    void firstStartShowsDefaults();
    void windowOpensAtItsPlacedSizeWithCaptionAndPictures();
    void largerWindowGivesTheListTheRoomAndIsRemembered();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void tabOrderFollowsResourceOrderAndClicksReachEachControl();
    void resultsListIsSetUp();
    void inputErrorShowsMessageAndLeavesNoTrace_data();
    void inputErrorShowsMessageAndLeavesNoTrace();
    void serviceTypeClickSetsItsPort_data();
    void serviceTypeClickSetsItsPort();
};

void MainDialogTest::firstStartShowsDefaults()
{
    // DefaultHostName comes from BuildSettings; the port starts at 443 together with the HTTPS
    // radio.
    QCOMPARE(Find<QLineEdit>("m_hostEdit")->text(), QString(DefaultHostName));
    QCOMPARE(Find<QLineEdit>("m_portEdit")->text(), QString("443"));
    QVERIFY(Find<QRadioButton>("m_httpsRadio")->isChecked());
    QVERIFY(!Find<QRadioButton>("m_ldapsRadio")->isChecked());
    auto* startButton = Find<QPushButton>("m_startButton");
    // Focus starts on the start button, and as the default button it is what Return presses when
    // no other button takes the key.
    QCOMPARE(QApplication::focusWidget(), startButton);
    QVERIFY(startButton->isDefault());
    QCOMPARE(startButton->text(), QString("&Start Scan"));
    // With an empty list, Clear All, View Cert and Report all start disabled.
    QVERIFY(!Find<QPushButton>("m_clearButton")->isEnabled());
    QVERIFY(!Find<QPushButton>("m_viewCertButton")->isEnabled());
    QVERIFY(!Find<QPushButton>("m_reportButton")->isEnabled());
    QVERIFY(Find<QLabel>("m_versionLink")->text().isEmpty());
    QCOMPARE(Find<QLabel>("m_aboutLink")->text(), QString("About"));
    QCOMPARE(Find<QLabel>("m_helpLink")->text(), QString("Show Help"));
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->topLevelItemCount(), 0);
}

void MainDialogTest::windowOpensAtItsPlacedSizeWithCaptionAndPictures()
{
    // The title is a fixed prefix followed by EnterpriseHostName.
    QCOMPARE(Dialog().windowTitle(), QString("Vantorel - ") + EnterpriseHostName);
    // The opening size equals the minimum size, so the window can only grow; requiring more than
    // 4000 in each direction leaves the maximum effectively open.
    QCOMPARE(Dialog().size(), QSize(702, 523));
    QCOMPARE(Dialog().minimumSize(), QSize(702, 523));
    QVERIFY(Dialog().maximumWidth() > 4000 && Dialog().maximumHeight() > 4000);
    QVERIFY(Dialog().windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(Dialog().windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // At the opening size the banner's pixmap is 705 by 100.
    QCOMPARE(Find<QLabel>("bannerPicture")->pixmap().size(), QSize(705, 100));
    QVERIFY(!Dialog().windowIcon().isNull());
}

void MainDialogTest::largerWindowGivesTheListTheRoomAndIsRemembered()
{
    // Geometries are recorded before the resize, so each one can be compared with where the
    // control ends up.
    const char* const names[] = {"m_resultsList", "m_viewCertButton", "m_clearButton", "m_reportButton",
                                 "m_enterpriseLink", "m_startButton", "m_hostEdit", "m_helpLink"};
    QMap<QString, QRect> placed;
    for (const char* name : names)
        placed[name] = Find<QWidget>(name)->geometry();
    // The window grows by 150 pixels across and 90 down.
    const QSize extra(150, 90);

    Dialog().resize(Dialog().size() + extra);
    // The list keeps its top-left corner and takes all of the extra room, so 684 by 258 becomes
    // 834 by 348.
    QCOMPARE(Find<QWidget>("m_resultsList")->geometry(),
             QRect(placed["m_resultsList"].topLeft(), placed["m_resultsList"].size() + extra));
    // The three bottom-right buttons move by the full extra, the enterprise link only moves down,
    // and the start button, host field and help link stay where they were.
    for (const char* name : {"m_viewCertButton", "m_clearButton", "m_reportButton"})
        QCOMPARE(Find<QWidget>(name)->geometry(), placed[name].translated(extra.width(), extra.height()));
    QCOMPARE(Find<QWidget>("m_enterpriseLink")->geometry(), placed["m_enterpriseLink"].translated(0, extra.height()));
    for (const char* name : {"m_startButton", "m_hostEdit", "m_helpLink"})
        QCOMPARE(Find<QWidget>(name)->geometry(), placed[name]);
    // The banner runs on to the window's right edge.
    QCOMPARE(Find<QLabel>("bannerPicture")->pixmap().width(), Find<QLabel>("bannerPicture")->width());

    auto* list = Find<QTreeWidget>("m_resultsList");
    // Column 5 (Status) is changed from its 200 to 333; after reopening, both this width and the
    // larger window must come back, while column 0 keeps its 120.
    list->setColumnWidth(5, 333);
    // Closing before OpenAgain lets the new dialog show only what was kept from this one.
    Dialog().close();
    OpenAgain();
    QCOMPARE(Dialog().size(), QSize(702, 523) + extra);
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->columnWidth(5), 333);
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->columnWidth(0), 120);
}

void MainDialogTest::controlsSitAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // Dialog units of the layout, at six pixels per four across and thirteen per eight down.
    QTest::newRow("start 374,98 78x20") << "m_startButton" << QRect(561, 159, 117, 33);
    QTest::newRow("host caption 39,76 111x9") << "hostCaption" << QRect(59, 124, 167, 15);
    QTest::newRow("host 167,74 146x12") << "m_hostEdit" << QRect(251, 120, 219, 20);
    QTest::newRow("results 6,132 456x159") << "m_resultsList" << QRect(9, 215, 684, 258);
    QTest::newRow("banner 0,0 470x62") << "bannerPicture" << QRect(0, 0, 705, 101);
    QTest::newRow("frame 6,61 456x64") << "inputGroup" << QRect(9, 99, 684, 104);
    QTest::newRow("enterprise 6,304 265x11") << "m_enterpriseLink" << QRect(9, 494, 398, 18);
    QTest::newRow("service caption 90,107 60x8") << "serviceTypeCaption" << QRect(135, 174, 90, 13);
    QTest::newRow("https 167,108 32x8") << "m_httpsRadio" << QRect(251, 176, 48, 13);
    QTest::newRow("ldaps 211,108 32x8") << "m_ldapsRadio" << QRect(317, 176, 48, 13);
    QTest::newRow("help 388,51 47x9") << "m_helpLink" << QRect(582, 83, 71, 15);
    QTest::newRow("about 440,51 23x9") << "m_aboutLink" << QRect(660, 83, 35, 15);
    QTest::newRow("version 70,50 231x10") << "m_versionLink" << QRect(105, 81, 347, 16);
    QTest::newRow("clear 353,299 49x16") << "m_clearButton" << QRect(530, 486, 74, 26);
    QTest::newRow("view 290,299 54x16") << "m_viewCertButton" << QRect(435, 486, 81, 26);
    QTest::newRow("port caption 90,91 60x8") << "portCaption" << QRect(135, 148, 90, 13);
    QTest::newRow("port 167,90 146x12") << "m_portEdit" << QRect(251, 146, 219, 20);
    QTest::newRow("report 413,299 49x16") << "m_reportButton" << QRect(620, 486, 74, 26);
}

void MainDialogTest::controlsSitAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    const QRect geometry = Find<QWidget>(name.toUtf8().constData())->geometry();
    // Position and height must match exactly; only the width is allowed to differ.
    QCOMPARE(geometry.topLeft(), pixels.topLeft());
    QCOMPARE(geometry.height(), pixels.height());
    // A control may grow to the right where its text needs more room, never shrink,
    // and never into the next one.
    QVERIFY(geometry.width() >= pixels.width());
    // In every row the radios must sit in order, HTTPS left of LDAPS, which is left of the start
    // button, and none may overlap the next.
    QVERIFY(Find<QWidget>("m_httpsRadio")->geometry().right() < Find<QWidget>("m_ldapsRadio")->x());
    QVERIFY(Find<QWidget>("m_ldapsRadio")->geometry().right() < Find<QWidget>("m_startButton")->x());
}

void MainDialogTest::tabOrderFollowsResourceOrderAndClicksReachEachControl()
{
    // The expected chain starts at the start button and also includes the other radio and the
    // protocol list, which have no row in the geometry table.
    const QStringList expected = {"m_startButton", "m_hostEdit",     "m_resultsList",    "m_httpsRadio",
                                  "m_ldapsRadio",  "m_otherRadio",   "m_protocolList",   "m_clearButton",
                                  "m_viewCertButton", "m_portEdit",  "m_reportButton"};
    QStringList chain;
    QWidget* widget = Find<QWidget>("m_startButton");
    // The walk follows nextInFocusChain and keeps only widgets that accept Tab focus; it stops
    // when it comes back to the start button or once the chain holds one more name than expected,
    // so a loop that never returns still ends and fails the comparison.
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            chain << widget->objectName();
            // Nothing drawn over it (banner, frame) takes its clicks.
            QWidget* hit = Dialog().childAt(widget->geometry().center());
            // The click may land on a descendant, such as the list's viewport, which still counts
            // as reaching the control.
            QVERIFY2(hit == widget || widget->isAncestorOf(hit), qPrintable(widget->objectName()));
        }
        widget = widget->nextInFocusChain();
    } while (widget != Find<QWidget>("m_startButton") && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void MainDialogTest::resultsListIsSetUp()
{
    auto* list = Find<QTreeWidget>("m_resultsList");
    // Six column titles with their default widths in pixels, in column order.
    const QStringList titles = {"Host IP Address", "Port", "Cert Subject Name", "Issue Date", "Expiry Date", "Status"};
    const QList<int> widths = {120, 80, 120, 80, 80, 200};
    QCOMPARE(list->columnCount(), titles.size());
    for (int column = 0; column < titles.size(); ++column) {
        QCOMPARE(list->headerItem()->text(column), titles[column]);
        QCOMPARE(list->columnWidth(column), widths[column]);
    }
    // The list is flat with no tree decoration, selects whole rows, allows Ctrl and Shift
    // multi-selection, lets columns be dragged and shows 24 by 24 icons.
    QVERIFY(!list->rootIsDecorated());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(list->header()->sectionsMovable());
    QCOMPARE(list->iconSize(), QSize(24, 24));
}

// Each row gives the host field, the port field and the one message expected; four base messages
// cover an empty field, a bad address, a failed lookup and a port out of range.
void MainDialogTest::inputErrorShowsMessageAndLeavesNoTrace_data()
{
    QTest::addColumn<QString>("hostText");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("message");
    const QString empty = "Specify valid Host Name or IP address for the host";
    const QString invalid = "Invalid IP address is specified.Please enter the valid hostname or IP address.";
    const QString lookup = "Failed to find the IP adddress for the specified hostname.\n\n"
                           "Make sure you have specified valid hostname.";
    const QString portRange = "The port must be a number from 1 to 65535.";
    QTest::newRow("empty") << "" << "443" << empty;
    QTest::newRow("blanks only") << " \t  " << "443" << empty;
    QTest::newRow("number over 255") << "192.0.2.300" << "443" << invalid;
    QTest::newRow("five parts") << "1.2.3.4.5" << "443" << invalid;
    QTest::newRow("the failure value") << "255.255.255.255" << "443" << invalid;
    // A label over 63 characters cannot be put into a query, so the lookup fails
    // without asking any name server.
    QTest::newRow("unresolvable name") << QString(64, 'a') + ".test" << "443" << lookup;
    // These would otherwise wrap to another port than the row shows.
    QTest::newRow("port 65536") << "127.0.0.1" << "65536" << portRange;
    QTest::newRow("port 70000") << "127.0.0.1" << "70000" << portRange;
    QTest::newRow("port -5") << "127.0.0.1" << "-5" << portRange;
    QTest::newRow("port beyond an int") << "127.0.0.1" << "99999999999" << portRange;
    // Among several targets the refused one is named, and none is scanned.
    QTest::newRow("bad address after a good one") << "127.0.0.1, 1.2.3.4.5" << "443" << "\"1.2.3.4.5\": " + invalid;
    QTest::newRow("unresolvable name between good ones")
        << "127.0.0.1;" + QString(64, 'a') + ".test 127.0.0.2" << "443"
        << "\"" + QString(64, 'a') + ".test\": " + lookup;
    // Names are looked up together, yet the first refusal in the field is the one told.
    QTest::newRow("two refused, the first named") << QString(64, 'a') + ".test 127.0.0.1 1.2.3.4.5" << "443"
                                                  << "\"" + QString(64, 'a') + ".test\": " + lookup;
    // A port written after a colon is checked for each target on its own; 0 is refused.
    QTest::newRow("port of one target out of range") << "127.0.0.1:0 127.0.0.1" << "443"
                                                     << "\"127.0.0.1:0\": port 0 is outside 1 to 65535";
    // An address block needs a prefix length from 16 to 32, so /8 is refused.
    QTest::newRow("block too large") << "127.0.0.1 10.0.0.0/8" << "443"
                                     << "\"10.0.0.0/8\": a block needs a prefix length from 16 to 32";
    // A field holding only separators counts as empty.
    QTest::newRow("separators only") << " ,; " << "443" << empty;
    // When the targets are good and only the port field is out of range, the plain port message
    // appears without a target prefix.
    QTest::newRow("good targets, port field out of range") << "127.0.0.1 127.0.0.2" << "70000" << portRange;
}

void MainDialogTest::inputErrorShowsMessageAndLeavesNoTrace()
{
    QFETCH(QString, hostText);
    QFETCH(QString, portText);
    QFETCH(QString, message);
    // The spy records any change of scanning state; a refused input must produce none.
    QSignalSpy scanning(&Dialog(), &CMirelundDlg::ScanningChanged);
    auto* hostEdit = Find<QLineEdit>("m_hostEdit");
    hostEdit->setText(hostText);
    auto* portEdit = Find<QLineEdit>("m_portEdit");
    portEdit->setText(portText);

    // The catcher must exist before Return is pressed, so that the box raised by the scan command
    // is captured instead of blocking; exactly one must appear.
    MessageBoxCatcher catcher;
    QTest::keyClick(hostEdit, Qt::Key_Return);

    QCOMPARE(catcher.Caught().size(), 1);
    const MessageBoxCatcher::Shown& shown = catcher.Caught().first();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, QString("Vantorel"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Processing events lets any queued start of a scan arrive before the spy's count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(scanning.count(), 0);
    QCOMPARE(Find<QTreeWidget>("m_resultsList")->topLevelItemCount(), 0);
    QCOMPARE(Find<QPushButton>("m_startButton")->text(), QString("&Start Scan"));
    // Refused input is left in the fields exactly as typed.
    QCOMPARE(hostEdit->text(), hostText);
    QCOMPARE(portEdit->text(), portText);
    QVERIFY(StoredSettingsNow().isEmpty());
}

// Each row gives the radio to click, the port typed beforehand and the port expected afterwards;
// the click replaces whatever was typed, letters and empty text included.
void MainDialogTest::serviceTypeClickSetsItsPort_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("typedPort");
    QTest::addColumn<QString>("port");
    QTest::newRow("LDAPS after 8443") << "m_ldapsRadio" << "8443" << "636";
    QTest::newRow("HTTPS after 8443") << "m_httpsRadio" << "8443" << "443";
    QTest::newRow("LDAPS after letters") << "m_ldapsRadio" << "abc" << "636";
    QTest::newRow("HTTPS after empty") << "m_httpsRadio" << "" << "443";
}

void MainDialogTest::serviceTypeClickSetsItsPort()
{
    QFETCH(QString, radio);
    QFETCH(QString, typedPort);
    QFETCH(QString, port);
    auto* portEdit = Find<QLineEdit>("m_portEdit");
    // Typing with keyClicks after clearing the field feeds the port in as key events, the way a
    // user would.
    portEdit->clear();
    QTest::keyClicks(portEdit, typedPort);
    auto* button = Find<QRadioButton>(radio.toUtf8().constData());
    // The click lands 6 pixels in from the left at half the height, on the radio's indicator; the
    // checked state confirms that the click took effect.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    QCOMPARE(portEdit->text(), port);
    QVERIFY(StoredSettingsNow().isEmpty());
}

QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
