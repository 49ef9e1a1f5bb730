/*
 * Qt Test cases for CxShadeButton: drawing in the hover, pressed and disabled states, the focus
 * frame, edges for each state, the check-box and radio kinds, style bits, icon placement, text
 * font and colours, and tooltip wrapping. init builds a new 400x200 window with one shaded button
 * before every test, and cleanup destroys it, so no state carries over between tests. AddButton
 * puts extra buttons in the same window. Most checks compare grabbed pixels with the button's own
 * face images or with palette colours read through PropertyOf and Role, so they follow the palette
 * in use rather than fixed colours.
 */
#include "widgets/CxShadeButton.h"
#include "app/IconResource.h"
#include "widgets/SystemColours.h"
#include "support/SurfacePixels.h"
#include "support/PropertyOf.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// The main button's size, from which facePoint and the focus-frame pixels are placed.
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 34;
// A face pixel clear of edges, focus frame, icon and text.
const QPoint facePoint(buttonWidth - 12, 8);
// A button-relative point well off the button, used to drag off it and to release outside it.
const QPoint outside(-30, -30);

// rgb() gives alpha 255, matching the opaque pixels of a grabbed image.
QRgb Role(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return QGuiApplication::palette().color(group, role).rgb();
}

int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

// Scans rows top to bottom, each left to right, and returns the first fully opaque pixel, or
// (-1,-1) if there is none; such a pixel is drawn without blending, so it can be compared exactly.
QPoint FirstOpaquePixel(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                return {x, y};
        }
    }
    return {-1, -1};
}

} // namespace

class CxShadeButtonTest : public QObject {
    Q_OBJECT

private:
    // Owns the window; the buttons are its children and are destroyed with it in cleanup.
    std::unique_ptr<QWidget> m_window;
    CxShadeButton* m_button = nullptr;

    QImage Render() { return m_button->grab().toImage(); }
    QPoint Centre() const { return m_button->rect().center(); }

    // A shown window whose button is shaded the way the main dialog shades its own.
    CxShadeButton* AddButton(const QString& text, QRect geometry, bool shaded = true)
    {
        // Each button is a child of the current window and is shown at once.
        auto* button = new CxShadeButton(text, m_window.get());
        button->setGeometry(geometry);
        button->show();
        if (shaded) {
            button->SetShade(8, 20, 5, 0x00FF00);
            button->SetTextColor(0x0000FF);
        }
        return button;
    }

private slots:
    // A new window and shaded button before every test, so state set by one test never reaches the
    // next.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 200);
        m_button = AddButton(QStringLiteral("Go there"), QRect(10, 10, buttonWidth, buttonHeight));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void hoverSwitchesFaceAndTextColourAndBack()
    {
        // At first the button is not hot: the face matches normalFace and CountReddish gives 0.
        QVERIFY(!PropertyOf<bool>(m_button, "hot"));
        QImage image = Render();
        QCOMPARE(image.pixel(facePoint), PropertyOf<QImage>(m_button, "normalFace").pixel(facePoint));
        QCOMPARE(CountReddish(image), 0);

        QTest::mouseMove(m_button, Centre());
        // hot follows events, so QTRY waits for it to be set.
        QTRY_VERIFY(PropertyOf<bool>(m_button, "hot"));
        image = Render();
        QCOMPARE(image.pixel(facePoint), PropertyOf<QImage>(m_button, "hotFace").pixel(facePoint));
        // The hot face differs from the normal one at facePoint, so the comparison above shows a
        // real change.
        QVERIFY(image.pixel(facePoint) != PropertyOf<QImage>(m_button, "normalFace").pixel(facePoint));
        QVERIFY(CountReddish(image) > 0);

        // (390,190) in the window lies far from the button, which covers (10,10) to (129,43).
        QTest::mouseMove(m_window.get(), QPoint(390, 190));
        QTRY_VERIFY(!PropertyOf<bool>(m_button, "hot"));
        image = Render();
        QCOMPARE(image.pixel(facePoint), PropertyOf<QImage>(m_button, "normalFace").pixel(facePoint));
        QCOMPARE(CountReddish(image), 0);
    }

    void pressAndDragOffShowsUnpushedAndSendsNoClick()
    {
        // The spy is created before the press, so any click is caught.
        QSignalSpy clicks(m_button, &QAbstractButton::clicked);
        QTest::mousePress(m_button, Qt::LeftButton, {}, Centre());
        QVERIFY(PropertyOf<bool>(m_button, "heldDown"));
        QVERIFY(m_button->isDown());
        // The pressed face sits one pixel right and down.
        QCOMPARE(Render().pixel(facePoint + QPoint(1, 1)), PropertyOf<QImage>(m_button, "pressedFace").pixel(facePoint));

        // Dragging off while the button is held shows the normal face, and the button is no longer
        // down even though it is still held.
        QTest::mouseMove(m_button, outside);
        QTRY_VERIFY(!m_button->isDown());
        QCOMPARE(Render().pixel(facePoint), PropertyOf<QImage>(m_button, "normalFace").pixel(facePoint));

        // Back inside, the button shows as down again; dragging off makes it up again.
        QTest::mouseMove(m_button, Centre());
        QTRY_VERIFY(m_button->isDown());
        QTest::mouseMove(m_button, outside);
        QTRY_VERIFY(!m_button->isDown());

        // Releasing outside ends the hold and sends no clicked signal.
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
        QVERIFY(!PropertyOf<bool>(m_button, "heldDown"));
        QCOMPARE(clicks.count(), 0);
    }

    void clickSendsExactlyOne()
    {
        QSignalSpy clicks(m_button, &QAbstractButton::clicked);
        // A full press and release inside gives one clicked signal and leaves no held state.
        QTest::mouseClick(m_button, Qt::LeftButton, {}, Centre());
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!m_button->isDown());
        QVERIFY(!PropertyOf<bool>(m_button, "heldDown"));
    }

    void pressedPushButtonMovesEverythingOnePixel()
    {
        // An unshaded button, so its pressed image differs from the normal one only by position
        // and edges.
        CxShadeButton* plain = AddButton(QStringLiteral("Shift"), QRect(10, 60, 100, 30), false);
        plain->SetIcon(LoadIconResource(145), CxShadeButton::StyleAlignLeft, {}, {}, 2);
        // Images are grabbed before and during the press; the release follows so that no hold
        // outlives the test.
        const QImage normal = plain->grab().toImage();
        QTest::mousePress(plain, Qt::LeftButton, {}, plain->rect().center());
        QVERIFY(plain->isDown());
        const QImage pressed = plain->grab().toImage();
        QTest::mouseRelease(plain, Qt::LeftButton, {}, plain->rect().center());

        // Inside the edges the pressed picture is the normal one moved by (1, 1).
        for (int y = 2; y < plain->height() - 3; ++y) {
            // Pixels from 2 to size minus 4 are compared, leaving out the edge band that changes
            // on press; for 100x30 that is x 2..96 and y 2..26, reading pressed pixels up to
            // (97,27).
            for (int x = 2; x < plain->width() - 3; ++x)
                QCOMPARE(pressed.pixel(x + 1, y + 1), normal.pixel(x, y));
        }
        // The images differ, so the match above is a real one-pixel shift and not two identical
        // blank faces.
        QVERIFY(pressed != normal);
    }

    void disabledButtonShowsNormalFaceEmbossedIconAndText()
    {
        // The third icon argument, the disabled icon, is left empty here.
        m_button->SetIcon(LoadIconResource(145), CxShadeButton::StyleAlignLeft, {}, LoadIconResource(147), 2);
        m_button->setEnabled(false);
        const QImage image = Render();
        QCOMPARE(image.pixel(facePoint), PropertyOf<QImage>(m_button, "normalFace").pixel(facePoint));
        // No disabled icon given: the icon's shape in the shadow colour.
        const QPoint iconPixel = PropertyOf<QRect>(m_button, "iconRect").topLeft() + FirstOpaquePixel(PropertyOf<QPixmap>(m_button, "normalIcon"));
        QCOMPARE(image.pixel(iconPixel), Role(QPalette::Dark));
        // The text is embossed: disabled ButtonText plus a Light highlight, with not a single pure
        // black pixel.
        QVERIFY(CountPixels(image, Role(QPalette::ButtonText, QPalette::Disabled)) > 0);
        QVERIFY(CountPixels(image, Role(QPalette::Light)) > 0);
        QCOMPARE(CountPixels(image, qRgb(0, 0, 0)), 0);

        // When a disabled icon is given as the third argument, its own pixel is drawn unchanged.
        m_button->SetIcon(LoadIconResource(145), CxShadeButton::StyleAlignLeft, LoadIconResource(146),
                           LoadIconResource(147), 2);
        const QPoint given = FirstOpaquePixel(PropertyOf<QPixmap>(m_button, "disabledIcon"));
        QCOMPARE(Render().pixel(PropertyOf<QRect>(m_button, "iconRect").topLeft() + given),
                 PropertyOf<QPixmap>(m_button, "disabledIcon").toImage().pixel(given));
    }

    void focusFrameIsDottedInShadowAndHighlight()
    {
        // Focus only holds in an active window, so the test waits for activation first.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_button->setFocus();
        QTRY_VERIFY(m_button->hasFocus());
        const QImage image = Render();
        // m is the frame's distance from the edges; the horizontal lines alternate Dark and Light,
        // starting with Dark at x = m + 1.
        const int m = PropertyOf<int>(m_button, "focusMargin");
        QCOMPARE(image.pixel(m + 1, m), Role(QPalette::Dark));
        QCOMPARE(image.pixel(m + 2, m), Role(QPalette::Light));
        QCOMPARE(image.pixel(m + 1, buttonHeight - m), Role(QPalette::Dark));
        // The vertical lines start with the shadow at their bottom pixel.
        const int lineBottom = buttonHeight - m;
        QCOMPARE(image.pixel(m, lineBottom), Role(QPalette::Dark));
        QCOMPARE(image.pixel(m, lineBottom - 1), Role(QPalette::Light));
        QCOMPARE(image.pixel(buttonWidth - m, lineBottom), Role(QPalette::Dark));

        // Without focus the frame pixel shows the normal face again.
        m_button->clearFocus();
        QCOMPARE(Render().pixel(m + 1, m), PropertyOf<QImage>(m_button, "normalFace").pixel(QPoint(m + 1, m)));
    }

    void edgesFollowTheState_data()
    {
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QList<QRgb>>("diagonal"); // pixels (0, 0), (1, 1), (2, 2)
        const QRgb face = Role(QPalette::Button);
        const QRgb light = Role(QPalette::Light);
        const QRgb midlight = Role(QPalette::Midlight);
        const QRgb dark = Role(QPalette::Dark);
        const QRgb shadow = Role(QPalette::Shadow);
        const unsigned flat = CxShadeButton::StyleFlat;
        // Raised: Midlight, then Light, then the face along the diagonal.
        QTest::newRow("raised") << false << 0u << false << false << QList<QRgb>{midlight, light, face};
        // A default button adds a sunken outer edge around the raised one.
        QTest::newRow("default: sunken outside, raised inside")
            << true << 0u << false << false << QList<QRgb>{dark, midlight, light};
        // Pressed: Dark then Shadow, a sunken edge.
        QTest::newRow("pressed: sunken") << false << 0u << false << true << QList<QRgb>{dark, shadow, face};
        // The flat rows draw no edge unless the button is hot (one Light pixel) or pressed (one
        // Dark pixel).
        QTest::newRow("flat: no edge") << false << flat << false << false << QList<QRgb>{face, face, face};
        QTest::newRow("flat and hot: thin frame") << false << flat << true << false << QList<QRgb>{light, face, face};
        QTest::newRow("flat and pressed: thin sunken frame")
            << false << flat << false << true << QList<QRgb>{dark, face, face};
    }

    void edgesFollowTheState()
    {
        QFETCH(bool, isDefault);
        QFETCH(unsigned, style);
        QFETCH(bool, hot);
        QFETCH(bool, pressed);
        QFETCH(QList<QRgb>, diagonal);
        // Without faces the button fills with the face colour, so only edges differ.
        CxShadeButton* plain = AddButton(QString(), QRect(10, 60, 60, 30), false);
        // The style is only 0 or StyleFlat, so the kind stays push and only the edges change.
        plain->ApplyWindowStyle(style);
        plain->setDefault(isDefault);
        if (hot) {
            QTest::mouseMove(plain, plain->rect().center());
            QTRY_VERIFY(PropertyOf<bool>(plain, "hot"));
        }
        if (pressed)
            QTest::mousePress(plain, Qt::LeftButton, {}, plain->rect().center());
        // The image is taken while the press holds, and the press is released right after.
        const QImage image = plain->grab().toImage();
        if (pressed)
            QTest::mouseRelease(plain, Qt::LeftButton, {}, plain->rect().center());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(image.pixel(i, i), diagonal[i]);
    }

    void checkBoxKindShowsPressedFaceAndCheckedToolTip()
    {
        // A check-box kind has no border, so its faces are drawn from (0,0).
        m_button->ApplyWindowStyle(CxShadeButton::StyleCheckBox);
        QVERIFY(!PropertyOf<bool>(m_button, "border"));
        // SetToolTipText takes the tip for unchecked first and the tip for checked second, and the
        // tip shown follows the check state.
        m_button->SetToolTipText(QStringLiteral("Scan one host"), QStringLiteral("Scan the network"));
        QCOMPARE(m_button->toolTip(), QStringLiteral("Scan one host"));

        QTest::mouseClick(m_button, Qt::LeftButton, {}, Centre());
        QVERIFY(m_button->GetCheck());
        QCOMPARE(m_button->toolTip(), QStringLiteral("Scan the network"));
        // Checked: the pressed face, without border so at (0, 0).
        QCOMPARE(Render().pixel(facePoint), PropertyOf<QImage>(m_button, "pressedFace").pixel(facePoint));

        QTest::mouseClick(m_button, Qt::LeftButton, {}, Centre());
        QVERIFY(!m_button->GetCheck());
        QCOMPARE(m_button->toolTip(), QStringLiteral("Scan one host"));

        // Space toggles the state just as a click does.
        QTest::keyClick(m_button, Qt::Key_Space);
        QVERIFY(m_button->GetCheck());

        // A release away from the button changes nothing.
        QTest::mousePress(m_button, Qt::LeftButton, {}, Centre());
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
        QVERIFY(m_button->GetCheck());
    }

    void checkingOneRadioKindUnchecksTheOthersOfItsGroup()
    {
        QWidget* group = new QWidget(m_window.get());
        // The group widget holds the label and three radios; the radios inside it form one group.
        group->setGeometry(0, 100, 400, 100);
        auto* label = new QLabel(QStringLiteral("Scan:"), group);
        CxShadeButton* radios[3];
        for (int i = 0; i < 3; ++i) {
            radios[i] = new CxShadeButton(QStringLiteral("Choice %1").arg(i), group);
            radios[i]->setGeometry(10 + 100 * i, 40, 90, 30);
            radios[i]->ApplyWindowStyle(CxShadeButton::StyleRadioButton | CxShadeButton::StylePushLike);
            // StylePushLike does not change the radio kind.
            QCOMPARE(PropertyOf<CxShadeButton::Kind>(radios[i], "kind"), CxShadeButton::RadioButton);
        }
        // Another group: a sibling of the group widget, not in it.
        auto* elsewhere = new CxShadeButton(QStringLiteral("Elsewhere"), m_window.get());
        elsewhere->ApplyWindowStyle(CxShadeButton::StyleRadioButton);
        // elsewhere starts checked and, being outside the group widget, must stay checked.
        elsewhere->SetCheck(true);
        group->show();

        QTest::mouseClick(radios[0], Qt::LeftButton, {}, radios[0]->rect().center());
        QVERIFY(radios[0]->GetCheck());
        // The event loop delivers the posted unchecks before the next input, as for a user.
        QCoreApplication::processEvents();
        // A single checked radio stays checked once posted events are handled.
        QVERIFY(radios[0]->GetCheck());
        QTest::mouseClick(radios[2], Qt::LeftButton, {}, radios[2]->rect().center());
        QVERIFY(radios[2]->GetCheck());
        // Clicking radio 2 unchecks radio 0 through posted events, so QTRY waits for it.
        QTRY_VERIFY(!radios[0]->GetCheck());
        QVERIFY(!radios[1]->GetCheck());
        QCoreApplication::processEvents();
        QVERIFY(radios[2]->GetCheck());
        QVERIFY(elsewhere->GetCheck());
        // The label in the group, not a button, is left as it was.
        QCOMPARE(label->text(), QStringLiteral("Scan:"));

        // A second click on a checked radio kind keeps it checked.
        QTest::mouseClick(radios[2], Qt::LeftButton, {}, radios[2]->rect().center());
        QCoreApplication::processEvents();
        QVERIFY(radios[2]->GetCheck());
    }

    void pushButtonsNeverStayChecked()
    {
        // A push kind ignores both SetCheck and Space.
        m_button->SetCheck(true);
        QVERIFY(!m_button->GetCheck());
        QTest::keyClick(m_button, Qt::Key_Space);
        QVERIFY(!m_button->GetCheck());
    }

    void styleBitsChooseKindAndLook_data()
    {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pushLike");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("border");
        QTest::addColumn<int>("alignment");
        // kind is compared as the int of Kind, so these numbers must match its values; each row's
        // name gives the expected reading of its style bits.
        QTest::newRow("push button") << 0x0u << 0 << true << false << true << int(Qt::AlignHCenter);
        QTest::newRow("check box") << 0x3u << 2 << false << false << false << int(Qt::AlignHCenter);
        QTest::newRow("radio button") << 0x9u << 4 << false << false << false << int(Qt::AlignHCenter);
        QTest::newRow("push-like check box, left") << 0x1103u << 2 << true << false << true << int(Qt::AlignLeft);
        QTest::newRow("flat push button, right") << 0x8200u << 0 << true << true << true << int(Qt::AlignRight);
        // These bits make no check box and leave a push button.
        QTest::newRow("3-state bits are no check box") << 0x5u << 0 << true << false << true << int(Qt::AlignHCenter);
    }

    void styleBitsChooseKindAndLook()
    {
        QFETCH(unsigned, style);
        QFETCH(int, kind);
        QFETCH(bool, pushLike);
        QFETCH(bool, flat);
        QFETCH(bool, border);
        QFETCH(int, alignment);
        // One ApplyWindowStyle call sets all five properties checked below.
        m_button->ApplyWindowStyle(style);
        QCOMPARE(int(PropertyOf<CxShadeButton::Kind>(m_button, "kind")), kind);
        QCOMPARE(PropertyOf<bool>(m_button, "pushLike"), pushLike);
        QCOMPARE(PropertyOf<bool>(m_button, "flat"), flat);
        QCOMPARE(PropertyOf<bool>(m_button, "border"), border);
        QCOMPARE(int(PropertyOf<Qt::Alignment>(m_button, "textAlignment")), alignment);
    }

    void setIconPlacesTheIcon_data()
    {
        QTest::addColumn<QSize>("buttonSize");
        QTest::addColumn<unsigned>("iconId");
        QTest::addColumn<unsigned>("align");
        QTest::addColumn<int>("leftMargin");
        QTest::addColumn<QRect>("iconRect");
        // The expected rects fit top = (height - icon) / 2, e.g. (32 - 20) / 2 = 6; left = margin
        // + 4, e.g. 8 + 4 = 12; right 4 pixels in, 117 - 20 - 4 = 93; centre (117 - 20) / 2 = 48,
        // rounded down.
        QTest::newRow("left, margin 8") << QSize(117, 32) << 135u << 0x100u << 8 << QRect(12, 6, 20, 20);
        QTest::newRow("right") << QSize(117, 32) << 135u << 0x200u << 8 << QRect(93, 6, 20, 20);
        QTest::newRow("centre") << QSize(117, 32) << 135u << 0x300u << 0 << QRect(48, 6, 20, 20);
        QTest::newRow("other alignment centres") << QSize(117, 32) << 135u << 0u << 0 << QRect(48, 6, 20, 20);
        QTest::newRow("18 pixels, margin 2") << QSize(73, 26) << 142u << 0x100u << 2 << QRect(6, 4, 18, 18);
        QTest::newRow("16 pixels, margin 2") << QSize(81, 26) << 145u << 0x100u << 2 << QRect(6, 5, 16, 16);
        // An icon bigger than the 12x10 button is placed at (0,0) rather than at the negative
        // (-4,-5) that centring would give.
        QTest::newRow("larger than the button") << QSize(12, 10) << 135u << 0x300u << 0 << QRect(0, 0, 20, 20);
    }

    void setIconPlacesTheIcon()
    {
        QFETCH(QSize, buttonSize);
        QFETCH(unsigned, iconId);
        QFETCH(unsigned, align);
        QFETCH(int, leftMargin);
        QFETCH(QRect, iconRect);
        m_button->resize(buttonSize);
        m_button->SetIcon(LoadIconResource(iconId), align, {}, {}, leftMargin);
        QCOMPARE(PropertyOf<QRect>(m_button, "iconRect"), iconRect);
        // Hover icon 0 means the normal icon; disabled icon 0 means none.
        QCOMPARE(PropertyOf<QPixmap>(m_button, "hotIcon").cacheKey(), PropertyOf<QPixmap>(m_button, "normalIcon").cacheKey());
        // With an empty disabled icon, the disabledIcon property stays null.
        QVERIFY(PropertyOf<QPixmap>(m_button, "disabledIcon").isNull());
    }

    void setIconWithoutAnIconClearsAll()
    {
        // With all three icons set, the disabled icon exists and the hot icon differs from the
        // normal one.
        m_button->SetIcon(LoadIconResource(145), 0x100, LoadIconResource(146), LoadIconResource(147), 2);
        QVERIFY(!PropertyOf<QPixmap>(m_button, "disabledIcon").isNull());
        QVERIFY(PropertyOf<QPixmap>(m_button, "hotIcon").cacheKey() != PropertyOf<QPixmap>(m_button, "normalIcon").cacheKey());
        // An id that yields no icon clears all three, even though hot and disabled icons are
        // passed.
        m_button->SetIcon(LoadIconResource(9999), 0x100, LoadIconResource(146), LoadIconResource(147), 2);
        QVERIFY(PropertyOf<QPixmap>(m_button, "normalIcon").isNull());
        QVERIFY(PropertyOf<QPixmap>(m_button, "hotIcon").isNull());
        QVERIFY(PropertyOf<QPixmap>(m_button, "disabledIcon").isNull());
    }

    void setTextFontAndColours()
    {
        QVERIFY(!PropertyOf<bool>(m_button, "hasTextFont"));
        const QString longFace(40, QLatin1Char('F'));
        QVERIFY(m_button->SetTextFont(longFace, 12, 600, true, true));
        QVERIFY(PropertyOf<bool>(m_button, "hasTextFont"));
        const QFont font = PropertyOf<QFont>(m_button, "textFont");
        // The family keeps only 31 of the 40 characters given.
        QCOMPARE(font.family(), QString(31, QLatin1Char('F')));
        // The size is taken as pixels, weight 600 is kept, and italic and underline are on.
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(int(font.weight()), 600);
        QVERIFY(font.italic());
        QVERIFY(font.underline());

        // A new default button, used to read the colour defaults.
        CxShadeButton fresh;
        const QColor before = PropertyOf<QColor>(&fresh, "textColor");
        QCOMPARE(before.rgb(), Role(QPalette::ButtonText));
        // SetTextColor returns the previous colour, the ButtonText default; afterwards the normal
        // text colour is black and the hover colour is red.
        QCOMPARE(ToQColor(fresh.SetTextColor(0x0000FF)).rgb(), before.rgb());
        QCOMPARE(PropertyOf<QColor>(&fresh, "textColor"), QColor(0, 0, 0));
        QCOMPARE(PropertyOf<QColor>(&fresh, "hotTextColor"), QColor(255, 0, 0));
    }

    void longToolTipsWrapAt300Pixels()
    {
        const QString text = QStringLiteral(
            "Click here to remove all the items from the certificate list and then some more words "
            "so that the text is certainly wider than three hundred pixels");
        // With a single text the tip is wrapped into lines.
        m_button->SetToolTipText(text);
        const QStringList lines = m_button->toolTip().split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 1);
        const QFontMetrics metrics(QToolTip::font());
        // Every line fits within 300 pixels in the tooltip font.
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= 300, qPrintable(line));
        // Joining the lines with spaces gives back the text, so breaks only replace spaces and no
        // word is split or lost.
        QCOMPARE(lines.join(QLatin1Char(' ')), text);
    }
};

// QTEST_MAIN supplies main with a QApplication; the moc include is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(CxShadeButtonTest)
#include "CxShadeButtonTest.moc"
