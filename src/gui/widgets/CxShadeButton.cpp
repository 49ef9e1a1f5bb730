/*
 * Draws a push button, check box or radio button entirely by hand: each paint renders one
 * off-screen image, picking the disabled, pressed or normal look and adding the focus frame and
 * text on top. Mouse, key and focus handlers keep the hot, held-down and checked flags that the
 * painting reads. Shaded faces come from SetShade, and icons come from SetIcon, whose placement at
 * the current size TextRect later avoids. A radio button that becomes checked posts
 * UncheckRadioEvent to its siblings, and each shaded sibling clears its own check when that event
 * arrives.
 */
#include "widgets/CxShadeButton.h"

#include "widgets/EdgeDrawing.h"
#include "widgets/ShadeDraw.h"
#include "widgets/SystemColours.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

// Tooltip lines wrap at this many pixels, measured in the tooltip font.
constexpr int toolTipWidth = 300;
// SetTextFont cuts face names to this many characters.
constexpr int faceNameLength = 31;

// Reads the application palette, not the widget's own, so a palette set on one button does not
// change these colours.
QColor PaletteColour(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(group, role);
}

// Breaks text into lines no wider than width, between words, so that long
// tooltips wrap.
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    // Words are split on single spaces with empty parts skipped, so runs of spaces collapse and an
    // empty text gives an empty string; a word wider than the limit stays whole on its own line.
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CxShadeButton::CxShadeButton(QWidget* parent)
    : CxShadeButton(QString(), parent)
{
}

CxShadeButton::CxShadeButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
    , m_textColor(ToColorRef(PaletteColour(QPalette::Active, QPalette::ButtonText)))
    , m_hotTextColor(m_textColor)
{
    // Hover is noticed on the first mouse move; every paint covers each pixel.
    setMouseTracking(true);
    // Opaque painting means Qt does not clear the area first, so paintEvent must fill every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Style 0 gives a centred, non-flat push button with a border.
    ApplyWindowStyle(0);
}

void CxShadeButton::ApplyWindowStyle(unsigned style)
{
    setFlat((style & StyleFlat) != 0);
    m_pushLike = (style & StylePushLike) != 0;
    // Masking with 0x300 yields 0x100 for left, 0x200 for right, and 0x300 or 0 for centre.
    SetTextAlign(style & StyleAlignCentre);
    // The kind is matched on whole bit patterns: 0x3 and 0xB are check boxes because both bits of
    // 0x3 are set, while 0x9 has only bit 0 of 0x3 and falls through to radio. Any other pattern
    // is a push button, which always looks push-like.
    const unsigned low = style & 0xFFFF;
    if ((low & StyleCheckBox) == StyleCheckBox) {
        m_kind = CheckBox;
    } else if ((low & StyleRadioButton) == StyleRadioButton) {
        m_kind = RadioButton;
    } else {
        m_kind = PushButton;
        m_pushLike = true;
    }
    // Check boxes and radio buttons that do not look like push buttons have no edge.
    m_border = m_pushLike;
    update();
}

bool CxShadeButton::SetTextFont(const QString& face, int height, int weight, bool italic, bool underline)
{
    QFont font(face.left(faceNameLength));
    // A height of 0 keeps the default size; a negative height is taken as its absolute value in
    // pixels.
    if (height != 0)
        font.setPixelSize(std::abs(height));
    if (weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    m_font = font;
    m_hasFont = true;
    update();
    return true;
}

void CxShadeButton::SetToolTipText(const QString& text, const QString& textChecked)
{
    m_toolTipText = text;
    m_toolTipTextChecked = textChecked;
    m_hasToolTip = true;
    // While checked, the checked text is shown if one was given; otherwise the plain text is used.
    ShowToolTipText(m_checked && !textChecked.isEmpty() ? textChecked : text);
}

void CxShadeButton::SetShade(std::uint8_t granularity, std::uint8_t highlight, std::uint8_t colouring,
                             ColorRef colour)
{
    // The faces are rendered for the current width and height, so this should run once the button
    // has its final size.
    m_faces.SetShade(width(), height(), m_focusMargin, granularity, highlight, colouring, colour,
                     SystemShadeColours());
    update();
}

ColorRef CxShadeButton::SetTextColor(ColorRef hotColor)
{
    const ColorRef previous = m_textColor;
    // The normal text colour is always set to black; only the hot colour comes from the argument.
    m_textColor = 0x000000;
    m_hotTextColor = hotColor;
    update();
    return previous;
}

void CxShadeButton::SetIcon(const QPixmap& icon, unsigned align, const QPixmap& disabledIcon, const QPixmap& hotIcon,
                            int leftMargin)
{
    // Clearing the other icons first means a null icon leaves no state icon behind.
    m_iconPressed = m_iconHot = m_iconDisabled = QPixmap();
    m_icon = icon;
    update();
    if (m_icon.isNull())
        return;

    // The icon's size is twice its centre, as an icon's hot spot gives it.
    const int iconWidth = 2 * (m_icon.width() / 2);
    // Odd sizes round down to even: a 17 by 17 icon gets a 16 by 16 rect, and on a 24-pixel-high
    // button dy is 12 - 8 = 4.
    const int iconHeight = 2 * (m_icon.height() / 2);
    const int dy = std::max(0, height() / 2 - iconHeight / 2);
    QPoint at;
    if (align == StyleAlignLeft) {
        m_iconAlign = StyleAlignLeft;
        at = QPoint(m_focusMargin + leftMargin, dy);
    } else if (align == StyleAlignRight) {
        m_iconAlign = StyleAlignRight;
        // A right-aligned icon ignores leftMargin and keeps only the focus margin from the edge.
        at = QPoint(width() - iconWidth - m_focusMargin, dy);
    } else {
        m_iconAlign = StyleAlignCentre;
        at = QPoint(std::max(0, width() / 2 - iconWidth / 2), dy);
    }
    m_iconRect = QRect(at, QSize(iconWidth, iconHeight));

    m_iconPressed = m_icon;
    m_iconHot = hotIcon.isNull() ? m_icon : hotIcon;
    m_iconDisabled = disabledIcon;
}

void CxShadeButton::SetTextAlign(unsigned align)
{
    if (align == StyleAlignLeft)
        m_textFormat = Qt::AlignLeft;
    else if (align == StyleAlignRight)
        m_textFormat = Qt::AlignRight;
    else
        m_textFormat = Qt::AlignHCenter;
    update();
}

void CxShadeButton::SetCheck(bool checked)
{
    // A push button never keeps a check, even when SetCheck(true) is called.
    m_checked = checked && m_kind != PushButton;
    if (m_kind == RadioButton && m_checked)
        UncheckGroup();
    if (m_hasToolTip) {
        // Hiding the tip first stops a tooltip that is already open from showing the old text.
        QToolTip::hideText();
        ShowToolTipText(m_checked && !m_toolTipTextChecked.isEmpty() ? m_toolTipTextChecked : m_toolTipText);
    }
    update();
}

bool CxShadeButton::event(QEvent* event)
{
    if (event->type() != UncheckRadioEvent)
        return QPushButton::event(event);
    // The event is accepted whether or not the button was checked, so it never reaches the base
    // class.
    if (m_checked) {
        m_checked = false;
        if (m_hasToolTip)
            ShowToolTipText(m_toolTipText);
        update();
    }
    return true;
}

void CxShadeButton::paintEvent(QPaintEvent*)
{
    // The image is sized in device pixels so the face stays sharp on high-density screens; it is
    // filled before painting because the widget paints opaquely.
    const qreal ratio = devicePixelRatioF();
    QImage offscreen(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    offscreen.setDevicePixelRatio(ratio);
    offscreen.fill(FaceColour());
    {
        QPainter painter(&offscreen);
        PaintFace(painter);
    }
    QPainter(this).drawImage(0, 0, offscreen);
}

void CxShadeButton::mouseMoveEvent(QMouseEvent* event)
{
    // While held down the base class shows the button pushed only as long as the
    // cursor is over it, and a release elsewhere sends no click.
    const bool heldDown = m_isHeldDown && (event->buttons() & Qt::LeftButton);
    // Hot is set only while no drag from a press is in progress; clearing hot is left to
    // leaveEvent.
    if (!heldDown && !m_isHot) {
        m_isHot = true;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CxShadeButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // Hot is cleared before the base class marks the button down, so the next paint shows the
    // pressed face rather than the hover face.
    m_isHot = false;
    QPushButton::mousePressEvent(event);
    m_isHeldDown = true;
}

void CxShadeButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The check changes before the base class handles the release and emits clicked, so
        // handlers connected to clicked already see the new state.
        if (m_kind != PushButton && m_isHeldDown && hitButton(event->position().toPoint()))
            SetCheck(m_kind == CheckBox ? !m_checked : true);
        m_isHeldDown = false;
    }
    QPushButton::mouseReleaseEvent(event);
}

void CxShadeButton::leaveEvent(QEvent* event)
{
    m_isHot = false;
    update();
    QPushButton::leaveEvent(event);
}

void CxShadeButton::keyPressEvent(QKeyEvent* event)
{
    // Space changes the check on the key press; the base class still handles the press and emits
    // its click on the release.
    if (event->key() == Qt::Key_Space) {
        if (m_kind == CheckBox)
            SetCheck(!m_checked);
        else if (m_kind == RadioButton)
            SetCheck(true);
    }
    QPushButton::keyPressEvent(event);
}

void CxShadeButton::focusOutEvent(QFocusEvent* event)
{
    // If focus is lost mid-press there will be no release here, so the held-down flag is cleared
    // to let hover work again.
    m_isHeldDown = false;
    QPushButton::focusOutEvent(event);
}

void CxShadeButton::ShowToolTipText(const QString& text)
{
    setToolTip(WrapToWidth(text, QFontMetrics(QToolTip::font()), toolTipWidth));
}

// The group of a radio kind is every other child of its parent, the rule Qt's
// own exclusive buttons follow.
void CxShadeButton::UncheckGroup()
{
    if (!parentWidget())
        return;
    // The events are posted, not sent, so siblings uncheck on a later pass of the event loop, and
    // Qt deletes each event after delivering it.
    const auto siblings = parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* sibling : siblings) {
        if (sibling != this)
            QCoreApplication::postEvent(sibling, new QEvent(UncheckRadioEvent));
    }
}

QColor CxShadeButton::TextColor() const
{
    return ToQColor(m_textColor);
}

QColor CxShadeButton::HotTextColor() const
{
    return ToQColor(m_hotTextColor);
}

QImage CxShadeButton::NormalFace() const
{
    return ShadeDibImage(m_faces.Normal());
}

QImage CxShadeButton::HotFace() const
{
    return ShadeDibImage(m_faces.Hot());
}

QImage CxShadeButton::PressedFace() const
{
    return ShadeDibImage(m_faces.Pressed());
}

QColor CxShadeButton::FaceColour()
{
    return PaletteColour(QPalette::Active, QPalette::Button);
}

QRect CxShadeButton::TextRect() const
{
    // Kept clear of the focus frame and of the icon.
    int left = m_focusMargin + 2;
    int top = 0;
    // With the default margin of 4, the text runs from x = 6 to width - 6 before any room is made
    // for the icon.
    int right = width() - m_focusMargin - 2;
    int bottom = height();
    if (!m_icon.isNull()) {
        if (m_iconAlign == StyleAlignLeft) {
            left += m_iconRect.width();
        } else if (m_iconAlign == StyleAlignRight) {
            right -= m_iconRect.width();
        } else {
            // A centred icon pushes the text below it, and the bottom stays one pixel clear of the
            // focus frame.
            top += m_iconRect.y() + m_iconRect.height();
            bottom -= m_focusMargin + 1;
        }
    }
    return QRect(left, top, right - left, bottom - top);
}

void CxShadeButton::PaintFace(QPainter& painter)
{
    QRect textRect = TextRect();
    // Mnemonic underlines follow the style's hint; otherwise the & marker is hidden but still
    // works.
    const bool underlineMnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this);
    const int textFlags = int(m_textFormat) | Qt::AlignVCenter | Qt::TextSingleLine |
                          (underlineMnemonic ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
    painter.setFont(m_hasFont ? m_font : font());
    if (!isEnabled()) {
        PaintDisabled(painter, textRect, textFlags);
        return;
    }

    QRect inside = rect();
    // A checked button draws pressed even when the mouse is not down, which is how check and radio
    // kinds show their state.
    if (isDown() || m_checked) {
        PaintPressed(painter);
        if (m_pushLike)
            textRect.translate(1, 1);
    } else {
        inside = PaintNormal(painter);
    }
    // For a default button the frame is inset from the inner edge that PaintNormal returns.
    if (hasFocus() && m_focusMargin > 0)
        PaintFocusFrame(painter, inside.adjusted(m_focusMargin, m_focusMargin, -m_focusMargin, -m_focusMargin));
    painter.setPen(ToQColor(m_isHot ? m_hotTextColor : m_textColor));
    painter.drawText(textRect, textFlags, text());
}

void CxShadeButton::PaintDisabled(QPainter& painter, const QRect& textRect, int textFlags)
{
    const QColor highlight = PaletteColour(QPalette::Active, QPalette::Light);
    // When the disabled face cannot be drawn, the plain button colour fills the area instead.
    if (!Draw(m_faces.Disabled(), &painter, 0, 0))
        painter.fillRect(rect(), FaceColour());
    if (!m_iconDisabled.isNull())
        painter.drawPixmap(m_iconRect, m_iconDisabled);
    else if (!m_icon.isNull())
        DrawEmbossed(painter, m_iconRect, m_icon, highlight, PaletteColour(QPalette::Active, QPalette::Dark));
    if (m_border && !isFlat())
        DrawEdge(painter, rect(), false);
    // Embossed text: the grey text with its highlight one pixel below and right.
    painter.setPen(highlight);
    painter.drawText(textRect, textFlags, text());
    painter.setPen(PaletteColour(QPalette::Disabled, QPalette::ButtonText));
    // The grey text is drawn one pixel up and left of the highlight, so the highlight shows below
    // and to the right of it.
    painter.drawText(textRect.translated(-1, -1), textFlags, text());
}

void CxShadeButton::PaintPressed(QPainter& painter)
{
    // With a border the pressed face shifts one pixel down and right, so the edge drawn after it
    // frames it.
    const int offset = m_border ? 1 : 0;
    if (!Draw(m_faces.Pressed(), &painter, offset, offset))
        painter.fillRect(rect(), FaceColour());
    if (!m_iconPressed.isNull())
        painter.drawPixmap(m_iconRect.translated(m_pushLike ? QPoint(1, 1) : QPoint(0, 0)), m_iconPressed);
    if (!m_border)
        return;
    if (isFlat())
        Draw3dRect(painter, rect(), PaletteColour(QPalette::Active, QPalette::Dark),
                   PaletteColour(QPalette::Active, QPalette::Light));
    else
        DrawEdge(painter, rect(), true);
}

QRect CxShadeButton::PaintNormal(QPainter& painter)
{
    QRect bounds = rect();
    // The hot face is used only when it was rendered; a missing normal face falls back to a flat
    // fill.
    const CShadeDib& surface = m_isHot && m_faces.Hot().IsValid() ? m_faces.Hot() : m_faces.Normal();
    if (!m_faces.Normal().IsValid() || !Draw(surface, &painter, 0, 0))
        painter.fillRect(bounds, FaceColour());
    const QPixmap& icon = m_isHot && !m_iconHot.isNull() ? m_iconHot : m_icon;
    if (!icon.isNull())
        painter.drawPixmap(m_iconRect, icon);
    // A flat button shows an edge only while hovered.
    if (!m_border || (isFlat() && !m_isHot))
        return bounds;
    if (isDefault()) {
        // The default button's double edge: sunken outside, raised inside.
        DrawEdge(painter, bounds, true);
        // The second edge sits one pixel inside the first, and the returned inset rect is where
        // the focus frame is measured from.
        bounds.adjust(1, 1, -1, -1);
        DrawEdge(painter, bounds, false);
    } else if (isFlat()) {
        Draw3dRect(painter, bounds, PaletteColour(QPalette::Active, QPalette::Light),
                   PaletteColour(QPalette::Active, QPalette::Dark));
    } else {
        DrawEdge(painter, bounds, false);
    }
    return bounds;
}

// The dotted lines sit on the frame's top and bottom edges and on its left and
// right edges, the right and bottom ones just outside frame.
void CxShadeButton::PaintFocusFrame(QPainter& painter, const QRect& frame)
{
    const int right = frame.x() + frame.width();
    const int bottom = frame.y() + frame.height();
    // Each line starts one pixel past the corner, so the horizontal and vertical lines do not
    // overlap there.
    Draw(m_faces.FocusLineH(), &painter, frame.x() + 1, frame.y());
    Draw(m_faces.FocusLineH(), &painter, frame.x() + 1, bottom);
    Draw(m_faces.FocusLineV(), &painter, frame.x(), frame.y() + 1);
    Draw(m_faces.FocusLineV(), &painter, right, frame.y() + 1);
}
