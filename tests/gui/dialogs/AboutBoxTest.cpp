/*
 * Tests the About box opened from the main dialog's About link. OpenAboutBox starts a 10 ms timer
 * before clicking the link, and the click stays inside the box's modal run until the box closes.
 * On each tick the timer looks for the box as the active modal widget. Once it finds it, it runs
 * the given check, presses Esc, and rejects the box if Esc did not close it, so the click can
 * return. The tests cover input blocking, each control's place, text and visibility, fonts and
 * colours, the two links' addresses, a fresh box on each opening, and a stable green background.
 */
#include "support/MainDialogFixture.h"

#include "dialogs/CAboutDlg.h"
#include "main/CMirelundDlg.h"
#include "support/RecordingDesktopOpener.h"

#include "BuildSettings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The About box as the main dialog's About link opens it: modal over the main
// dialog, its controls and texts, its two links, its background, and Esc.
class AboutBoxTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    // Every test starts from a freshly opened main dialog and closes it afterwards.
    void init() { Open(); }
    void cleanup() { Close(); }

    void aboutLinkOpensAModalBoxOverTheMainDialog();
    void controlsSitAtTheirPlacesWithTheirTexts_data();
    void controlsSitAtTheirPlacesWithTheirTexts();
    void labelsHaveTheirFontsAndColours();
    void linksHandTheirAddressesToTheOpener_data();
    void linksHandTheirAddressesToTheOpener();
    void escClosesTheBoxAndEachOpeningIsNew();
    void backgroundIsAGreenGradientThatRepaintsTheSame();

private:
    // OpenAboutBox clicks the main dialog's About link, hands the box to inspect once
    // it runs modally, then presses Esc in it. Returns whether the box opened and
    // Esc closed it.
    bool OpenAboutBox(const std::function<void(CAboutDlg&)>& inspect);
    // ClickInMainWindow clicks the control through the main window, as a person
    // would, so that a modal box in the way can block the click.
    void ClickInMainWindow(const QWidget* control);
};

bool AboutBoxTest::OpenAboutBox(const std::function<void(CAboutDlg&)>& inspect)
{
    bool inspected = false;
    bool closedByEsc = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // Until the box exists and is shown, a tick does nothing and the timer keeps polling.
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped before inspect, so that a later tick cannot run the check a second time while
        // inspect or Esc spins the event loop.
        poll.stop();
        inspect(*box);
        inspected = true;
        QTest::keyClick(box, Qt::Key_Escape);
        // closedByEsc records whether Esc alone hid the box, before any reject below.
        closedByEsc = !box->isVisible();
        if (!closedByEsc) {
            // reject ends the modal run, so the click returns even when Esc failed; the false
            // result then fails the calling test.
            box->reject();
        }
    });
    poll.start(10);
    QTest::mouseClick(Find<QLabel>("m_aboutLink"), Qt::LeftButton);
    poll.stop();
    // Both flags are needed: a box that never appeared leaves inspected false, and a box Esc could
    // not close leaves closedByEsc false.
    return inspected && closedByEsc;
}

void AboutBoxTest::ClickInMainWindow(const QWidget* control)
{
    // mapTo turns the control's centre into dialog coordinates, which is the position the dialog's
    // window handle takes for the click.
    QTest::mouseClick(Dialog().windowHandle(), Qt::LeftButton, {},
                      control->mapTo(&Dialog(), control->rect().center()));
}

void AboutBoxTest::aboutLinkOpensAModalBoxOverTheMainDialog()
{
    auto* ldapsRadio = Find<QRadioButton>("m_ldapsRadio");
    auto* portEdit = Find<QLineEdit>("m_portEdit");

    QVERIFY(OpenAboutBox([&](CAboutDlg& box) {
        QCOMPARE(box.windowTitle(), QString("About Vantorel"));
        QVERIFY(box.isModal());
        QCOMPARE(box.parentWidget(), &Dialog());
        QCOMPARE(box.size(), QSize(401, 267));
        QCOMPARE(box.minimumSize(), box.maximumSize());
        // The main window takes no input while the box is open.
        ClickInMainWindow(ldapsRadio);
        // The radio stays unchecked and the port stays 443, so the blocked click changed nothing
        // behind the box.
        QVERIFY(!ldapsRadio->isChecked());
        QCOMPARE(portEdit->text(), QString("443"));
    }));

    // The box is gone with its closing, and the same click now reaches the main window.
    QVERIFY(Dialog().findChildren<CAboutDlg*>().isEmpty());
    ClickInMainWindow(ldapsRadio);
    // Once the box is gone, the same click checks m_ldapsRadio, and the port follows from 443 to
    // 636.
    QVERIFY(ldapsRadio->isChecked());
    QCOMPARE(portEdit->text(), QString("636"));
}

void AboutBoxTest::controlsSitAtTheirPlacesWithTheirTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    // Pictures take the size of their picture.
    QTest::newRow("product picture 19,68") << "productPicture" << QRect(29, 111, 64, 64) << QString() << true;
    QTest::newRow("version 77,46 105x8") << "m_versionLabel" << QRect(116, 75, 158, 13)
                                         << QString("Vantorel v6.0") << true;
    QTest::newRow("legal notice 29,150 224x8") << "legalLabel" << QRect(44, 244, 336, 13)
                                               << QString("Copyright (C) 2026 Orvenhale. All rights reserved.") << true;
    QTest::newRow("author 89,79 128x8") << "authorLabel" << QRect(134, 128, 192, 13)
                                        << QString("Written by the Vantorel developers") << true;
    QTest::newRow("banner 0,0") << "bannerPicture" << QRect(0, 0, 400, 57) << QString() << true;
    QTest::newRow("hidden subtitle 123,53 138x8") << "subtitleLabel" << QRect(185, 86, 207, 13)
                                                  << QString("TLS certificate checker") << false;
    QTest::newRow("site link 89,105 107x8") << "m_siteLink" << QRect(134, 171, 161, 13)
                                            << QString(EnterpriseHostName) << true;
    QTest::newRow("enterprise line 7,127 250x13")
        << "enterpriseLine" << QRect(11, 206, 375, 21)
        << QString("Get Enterprise Vantorel at ") + EnterpriseWebPage << true;
    QTest::newRow("separator 1,143 264x1") << "separatorLine" << QRect(2, 232, 396, 2) << QString() << true;
    QTest::newRow("contact 89,89 134x8") << "contactLabel" << QRect(134, 145, 201, 13)
                                         << QString("E-mail: vantorel@orvenhale.example.org") << true;
    QTest::newRow("small icon 4,144") << "productIcon" << QRect(6, 234, 32, 32) << QString() << true;
}

void AboutBoxTest::controlsSitAtTheirPlacesWithTheirTexts()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    QVERIFY(OpenAboutBox([&](CAboutDlg& box) {
        // FindControl looks the control up by object name inside the box; each row names one
        // control.
        auto* control = FindControl<QWidget>(box, qPrintable(name));
        QCOMPARE(control->geometry(), place);
        QCOMPARE(control->isVisible(), shown);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            // A label without text here is a picture, whose pixmap must exactly fill its place.
            // separatorLine has neither text nor picture, so it is left out.
            if (text.isEmpty() && name != "separatorLine") {
                QCOMPARE(label->pixmap().size(), place.size());
            }
        }
    }));
}

void AboutBoxTest::labelsHaveTheirFontsAndColours()
{
    QVERIFY(OpenAboutBox([](CAboutDlg& box) {
        const QFont versionFont = FindControl<QLabel>(box, "m_versionLabel")->font();
        QCOMPARE(versionFont.families().value(0), QString("Verdana"));
        QCOMPARE(versionFont.weight(), QFont::Bold);
        // The bold version font must be between 12 and 14 pixels high.
        QVERIFY(QFontMetrics(versionFont).height() <= 14);
        QVERIFY(QFontMetrics(versionFont).height() >= 12);

        // The site link keeps the dialog's font, underlined, and shows blue.
        auto* siteLink = FindControl<QLabel>(box, "m_siteLink");
        QVERIFY(siteLink->font().underline());
        QCOMPARE(siteLink->font().pointSize(), box.font().pointSize());
        QCOMPARE(siteLink->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(siteLink->toolTip(), QString("Click here to get the latest version of Vantorel"));
        QCOMPARE(siteLink->cursor().shape(), Qt::PointingHandCursor);

        auto* enterpriseLine = FindControl<QLabel>(box, "enterpriseLine");
        QCOMPARE(enterpriseLine->palette().color(QPalette::WindowText), QColor(0x00, 0x66, 0x00));
        QVERIFY(!enterpriseLine->font().underline());
    }));
}

void AboutBoxTest::linksHandTheirAddressesToTheOpener_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");

    QTest::newRow("site link") << "m_siteLink" << QString(ProductWebPage);
    QTest::newRow("enterprise line") << "enterpriseLine" << QString(EnterpriseWebPage);
}

void AboutBoxTest::linksHandTheirAddressesToTheOpener()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    RecordingDesktopOpener opener;

    QVERIFY(OpenAboutBox([&](CAboutDlg& box) {
        // The click runs inside the box's modal run, while the timer's inspect call is still
        // active.
        QTest::mouseClick(FindControl<QWidget>(box, qPrintable(name)), Qt::LeftButton);
        const QList<RecordingDesktopOpener::Request> expected{{RecordingDesktopOpener::AddressMaximised, address}};
        QCOMPARE(opener.Requests(), expected);
        // The box stays open.
        QVERIFY(box.isVisible());
        // The click leaves the box open as the active modal widget, so opening the address did not
        // close it.
        QCOMPARE(QApplication::activeModalWidget(), &box);
    }));
    // The count is still one after Esc, so closing the box opened nothing more.
    QCOMPARE(opener.Requests().size(), 1);
}

void AboutBoxTest::escClosesTheBoxAndEachOpeningIsNew()
{
    const CAboutDlg* firstBox = nullptr;
    QVERIFY(OpenAboutBox([&](CAboutDlg& box) {
        firstBox = &box;
        // Changing the first box's text lets the second opening show whether it built a new box; a
        // reused box would still show left behind.
        FindControl<QLabel>(box, "m_versionLabel")->setText("left behind");
    }));
    QVERIFY(firstBox != nullptr);
    // The closed box is no longer among the dialog's children, and the dialog itself stays
    // visible.
    QVERIFY(Dialog().findChildren<CAboutDlg*>().isEmpty());
    QVERIFY(Dialog().isVisible());

    QVERIFY(OpenAboutBox([](CAboutDlg& box) {
        QCOMPARE(FindControl<QLabel>(box, "m_versionLabel")->text(), QString("Vantorel v6.0"));
    }));
}

void AboutBoxTest::backgroundIsAGreenGradientThatRepaintsTheSame()
{
    // A strip at the right edge that no control covers.
    const QRect freeStrip(340, 100, 55, 100);
    QVERIFY(OpenAboutBox([&](CAboutDlg& box) {
        // Two grabs of the same strip are compared below, pixel for pixel.
        const QImage first = box.grab(freeStrip).toImage();
        const QImage second = box.grab(freeStrip).toImage();
        QVERIFY(!first.isNull());
        // Points 0,0, 27,50 and 54,99 are the first, middle and last pixels of the 55 by 100
        // strip.
        for (const QPoint& at : {QPoint(0, 0), QPoint(27, 50), QPoint(54, 99)}) {
            const QColor pixel = first.pixelColor(at);
            // Green at least as strong as both red and blue counts as a greenish pixel.
            QVERIFY(pixel.green() >= pixel.red() && pixel.green() >= pixel.blue());
        }
        // Rendered once for the box's size: a repaint shows the same noise.
        QCOMPARE(first, second);
    }));
}

QTEST_MAIN(AboutBoxTest)
#include "AboutBoxTest.moc"
