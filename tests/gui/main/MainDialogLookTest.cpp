/*
 * Checks how the main dialog is drawn, through the shared fixture: init opens a fresh dialog
 * before every test row and cleanup closes it afterwards. Button and link settings are read back
 * as widget properties or widget state. The hover tests move the mouse onto a control and then to
 * a spot of bare background, and they wait for the hot state to change before they grab the
 * picture. The background tests render a reference gradient with RenderShade at the dialog's size
 * and compare grabbed pixels with it, only at points that no child widget covers.
 */
#include "support/MainDialogFixture.h"

#include "main/CMirelundDlg.h"
#include "widgets/CStaticHyperLink.h"
#include "widgets/CxShadeButton.h"
#include "RenderShade.h"
#include "ShadeDib.h"
#include "widgets/SystemColours.h"
#include "widgets/CEnhancedListCtrl.h"
#include "widgets/CHeaderCtrlEx.h"
#include "support/SurfacePixels.h"
#include "support/PropertyOf.h"

#include "BuildSettings.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// The share of the image's pixels that show the face's pixel at the same place.
double ShareShowingFace(const QImage& image, const QImage& face)
{
    // Counts the positions where both images hold the same QRgb, alpha included, and divides by
    // the image's pixel count; for example, 30 matches in a 10 by 4 image gives 0.75.
    int same = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            same += image.pixel(x, y) == face.pixel(x, y);
    }
    return double(same) / (image.width() * image.height());
}

// The WindowText role is the colour the link tests compare before, during and after hovering.
QColor TextColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// The main dialog's look: the gradient behind it, the shaded buttons, the link
// labels and the results list's tall header, each as the dialog sets it up.
class MainDialogLookTest : public QObject, public MainDialogFixture {
    Q_OBJECT

private slots:
    // QTest calls init before each data row and cleanup after it, so every row of a data-driven
    // test starts from a newly opened dialog.
    void init() { Open(); }
    void cleanup() { Close(); }

    void buttonsGetTheirSettings_data();
    void buttonsGetTheirSettings();
    void hoverLightsTheStartButtonAndReddensItsText();
    void resultsHeaderIsTwentyEightPixelsHigh();
    void linksGetTheirSettings_data();
    void linksGetTheirSettings();
    void gradientFillsTheFreeBackground();
    void captionsShowTheGradientBehindTheirText_data();
    void captionsShowTheGradientBehindTheirText();
};

// Each row gives an object name, the tooltip's words and the icon's side in pixels; the start
// button alone has a 20-pixel icon.
void MainDialogLookTest::buttonsGetTheirSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("iconSize");
    QTest::newRow("start") << "m_startButton" << "Click here to start certificate scan" << 20;
    QTest::newRow("view cert") << "m_viewCertButton" << "Click here to view the certificate" << 16;
    QTest::newRow("clear all") << "m_clearButton"
                               << "Click here to remove all the items from the certificate list" << 18;
    QTest::newRow("report") << "m_reportButton" << "Generate SSL Scanner report in HTML..." << 16;
}

void MainDialogLookTest::buttonsGetTheirSettings()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(int, iconSize);
    // Find takes a C string, hence the UTF-8 conversion; the QVERIFY stops the row before the
    // property reads if no such button exists.
    auto* button = Find<CxShadeButton>(name.toUtf8().constData());
    QVERIFY(button != nullptr);
    // Long tips are wrapped over lines; the words stay the same.
    QCOMPARE(button->toolTip().replace('\n', ' ').simplified(), toolTip);
    // Text is black normally and red while the button is hot, which the hover test relies on when
    // it counts reddish pixels.
    QCOMPARE(PropertyOf<QColor>(button, "textColor"), QColor(0, 0, 0));
    QCOMPARE(PropertyOf<QColor>(button, "hotTextColor"), QColor(255, 0, 0));
    // The faces were rendered at the button's final size.
    QCOMPARE(PropertyOf<QImage>(button, "normalFace").size(), button->size());
    QCOMPARE(PropertyOf<QPixmap>(button, "normalIcon").size(), QSize(iconSize, iconSize));
    QCOMPARE(PropertyOf<QPixmap>(button, "hotIcon").size(), QSize(iconSize, iconSize));
    QCOMPARE(PropertyOf<QPixmap>(button, "disabledIcon").size(), QSize(iconSize, iconSize));
    // The icon must lie entirely within the button's left half.
    QVERIFY(PropertyOf<QRect>(button, "iconRect").right() < button->width() / 2);
    // Only the start button is expected to carry a font of its own.
    QCOMPARE(PropertyOf<bool>(button, "hasTextFont"), name == "m_startButton");
}

void MainDialogLookTest::hoverLightsTheStartButtonAndReddensItsText()
{
    auto* button = Find<CxShadeButton>("m_startButton");
    // The point (3, 300) is in the left margin beside the list, a spot that
    // gradientFillsTheFreeBackground proves no child covers, so it takes the mouse off every
    // button; QTRY_VERIFY keeps processing events until the state flips or the timeout passes.
    QTest::mouseMove(&Dialog(), QPoint(3, 300));
    QTRY_VERIFY(!PropertyOf<bool>(button, "hot"));
    QImage image = button->grab().toImage();
    // Over half the pixels must match the normal face, leaving room for the icon and the text;
    // black text means no reddish pixels at all.
    QVERIFY(ShareShowingFace(image, PropertyOf<QImage>(button, "normalFace")) > 0.5);
    QCOMPARE(CountReddish(image), 0);

    QTest::mouseMove(button, button->rect().center());
    QTRY_VERIFY(PropertyOf<bool>(button, "hot"));
    image = button->grab().toImage();
    // Hot, the hot face must dominate and the normal face must almost vanish (under 10 percent),
    // while the red text yields more than 20 reddish pixels.
    QVERIFY(ShareShowingFace(image, PropertyOf<QImage>(button, "hotFace")) > 0.5);
    QVERIFY(ShareShowingFace(image, PropertyOf<QImage>(button, "normalFace")) < 0.1);
    QVERIFY(CountReddish(image) > 20);

    // Leaving again proves the button returns to its normal look instead of staying hot.
    QTest::mouseMove(&Dialog(), QPoint(3, 300));
    QTRY_VERIFY(!PropertyOf<bool>(button, "hot"));
    image = button->grab().toImage();
    QVERIFY(ShareShowingFace(image, PropertyOf<QImage>(button, "normalFace")) > 0.5);
    QCOMPARE(CountReddish(image), 0);
}

void MainDialogLookTest::resultsHeaderIsTwentyEightPixelsHigh()
{
    auto* list = Find<CEnhancedListCtrl>("m_resultsList");
    QVERIFY(list != nullptr);
    // The view's own header must be the enhanced header object itself, so the height and font set
    // on it are what the list shows.
    QCOMPARE(list->header(), list->HeaderCtrl());
    QCOMPARE(list->header()->height(), 28);
    // Weight 600 is Qt's DemiBold.
    QCOMPARE(list->header()->font().weight(), QFont::Weight(600));
    // With a row present, the viewport must begin right under the header, 28 pixels below the
    // header's top.
    list->AppendRow("127.0.0.1");
    QCOMPARE(list->viewport()->y(), list->header()->y() + 28);
}

// Each row gives the name, whether a click notifies the parent, the text, the address it opens,
// the tip, the normal and hover colours, and the largest font line height allowed; only the about
// link notifies its parent and has no address.
void MainDialogLookTest::linksGetTheirSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QColor>("normal");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<int>("cellHeight");
    const QColor darkGrey(40, 40, 40);
    const QColor red(255, 0, 0);
    // The build's web page is turned into a QString so it can be joined into the expected text and
    // tip.
    const QString enterprise = EnterpriseWebPage;
    QTest::newRow("about") << "m_aboutLink" << true << "About" << "" << "" << darkGrey << red << 13;
    QTest::newRow("help") << "m_helpLink" << false << "Show Help" << QString(ProductWebPage)
                          << "Get more help on Vantorel" << darkGrey << red << 13;
    // The version link starts with no text and a white colour, and its cell allows a 14-pixel
    // line.
    QTest::newRow("version") << "m_versionLink" << false << "" << QString(ProductWebPage)
                             << "Click here to download New Version of Vantorel" << QColor(Qt::white) << red << 14;
    QTest::newRow("enterprise") << "m_enterpriseLink" << false << "Get Enterprise Vantorel at " + enterprise
                                << enterprise << "Check out the 'Enterprise Edition' at " + enterprise
                                << QColor(Qt::black) << red << 13;
}

void MainDialogLookTest::linksGetTheirSettings()
{
    QFETCH(QString, name);
    QFETCH(bool, notify);
    QFETCH(QString, text);
    QFETCH(QString, address);
    QFETCH(QString, toolTip);
    QFETCH(QColor, normal);
    QFETCH(QColor, hover);
    QFETCH(int, cellHeight);
    auto* link = Find<CStaticHyperLink>(name.toUtf8().constData());
    QVERIFY(link != nullptr);
    QCOMPARE(link->text(), text);
    QCOMPARE(PropertyOf<bool>(link, "notifyParent"), notify);
    QCOMPARE(PropertyOf<QString>(link, "linkAddress"), address);
    QCOMPARE(link->toolTip(), toolTip);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link->font().weight(), QFont::Bold);
    QVERIFY(!link->font().underline());
    // The font's line height has to fit the cell; a smaller font also passes.
    QVERIFY(QFontMetrics(link->font()).height() <= cellHeight);
    // Without autofill the link paints no background of its own, so the dialog's gradient shows
    // around its text.
    QVERIFY(!link->autoFillBackground());

    QCOMPARE(TextColour(link), normal);
    // Every link turns red under the mouse and returns to its normal colour once the mouse moves
    // back to the bare margin.
    QTest::mouseMove(link, link->rect().center());
    QTRY_COMPARE(TextColour(link), hover);
    QTest::mouseMove(&Dialog(), QPoint(3, 300));
    QTRY_COMPARE(TextColour(link), normal);
}

void MainDialogLookTest::gradientFillsTheFreeBackground()
{
    // grab paints the dialog with all its children, so a covered spot would show the child rather
    // than the gradient.
    const QImage shown = Dialog().grab().toImage();
    CShadeDib reference;
    // The reference must be rendered at exactly the dialog's size, which the next line checks, or
    // the pixel positions would not line up.
    RenderShade(reference, ShadeCornerCube, Dialog().width(), Dialog().height(), 0x00FF00, SystemShadeColours());
    QCOMPARE(shown.size(), QSize(reference.Width(), reference.Height()));

    // Margins left and right of the input frame and the list, the gap under the
    // list, and between the enterprise link and the buttons.
    const QList<QPoint> spots = {{3, 110}, {3, 300}, {698, 120}, {698, 500}, {450, 479}, {420, 505}};
    // Each spot must first be free of children, since otherwise the grabbed pixel would belong to
    // a control; the failure message names the spot.
    for (const QPoint& spot : spots) {
        QVERIFY2(Dialog().childAt(spot) == nullptr, qPrintable(QString("covered: %1,%2").arg(spot.x()).arg(spot.y())));
        QVERIFY2(ShowsGradientAt(shown.pixel(spot), reference, spot),
                 qPrintable(QString("no gradient at %1,%2").arg(spot.x()).arg(spot.y())));
    }
    // Lighter toward the top-left, darker toward the bottom-right.
    QVERIFY(QColor(shown.pixel(3, 110)).lightness() > QColor(shown.pixel(698, 500)).lightness());
}

// The three caption labels that sit on the gradient.
void MainDialogLookTest::captionsShowTheGradientBehindTheirText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("host caption") << "hostCaption";
    QTest::newRow("service type caption") << "serviceTypeCaption";
    QTest::newRow("port caption") << "portCaption";
}

void MainDialogLookTest::captionsShowTheGradientBehindTheirText()
{
    QFETCH(QString, name);
    auto* caption = Find<QLabel>(name.toUtf8().constData());

    // Where the caption alone paints nothing, the dialog must show its gradient.
    QImage own(caption->size(), QImage::Format_ARGB32);
    // A transparent start means any pixel the caption leaves unpainted keeps alpha 0.
    own.fill(Qt::transparent);
    // Without the window-background flag only a background of the caption's own is drawn.
    caption->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    // (-1, -1) means nothing found yet; the scan walks the caption's middle row and stops at the
    // first fully transparent pixel.
    QPoint clear(-1, -1);
    for (int x = 0; x < own.width() && clear.x() < 0; ++x) {
        if (qAlpha(own.pixel(x, own.height() / 2)) == 0)
            clear = QPoint(x, own.height() / 2);
    }
    // This fails when the caption fills its whole middle row, for example with an opaque
    // background.
    QVERIFY2(clear.x() >= 0, "the caption paints every pixel of its middle line");

    const QImage shown = Dialog().grab().toImage();
    CShadeDib reference;
    RenderShade(reference, ShadeCornerCube, Dialog().width(), Dialog().height(), 0x00FF00, SystemShadeColours());
    // mapTo turns the caption-local point into dialog coordinates, the space shared by the grab
    // and the reference.
    const QPoint spot = caption->mapTo(&Dialog(), clear);
    QVERIFY(ShowsGradientAt(shown.pixel(spot), reference, spot));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainDialogLookTest)
#include "MainDialogLookTest.moc"
