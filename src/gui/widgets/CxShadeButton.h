#pragma once

#include "ColorRef.h"
#include "ShadeButtonFaces.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>

// CxShadeButton is a push button with a shaded, slightly noisy face, hover and
// pressed looks, an embossed disabled look, a dotted focus frame, an icon per
// state, its own text colours and font and a tooltip. Given the check-box or
// radio-button style bits it keeps a check state of its own and draws it
// pressed. Every paint goes through one off-screen image copied once. Its settings
// and state are read through its properties; QPushButton's flat property is the
// flat look of the style bits.
class CxShadeButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ ButtonKind)
    Q_PROPERTY(bool pushLike READ IsPushLike)
    Q_PROPERTY(bool border READ HasBorder)
    // hot: the mouse is over the button, which shows its hover face and text colour.
    Q_PROPERTY(bool hot READ IsHot)
    // heldDown: the left button went down on the button and has not come up yet.
    Q_PROPERTY(bool heldDown READ IsHeldDown)
    Q_PROPERTY(QColor textColor READ TextColor)
    Q_PROPERTY(QColor hotTextColor READ HotTextColor)
    Q_PROPERTY(Qt::Alignment textAlignment READ TextAlignment)
    // textFont: the font SetTextFont made; hasTextFont tells whether there is one.
    Q_PROPERTY(QFont textFont READ TextFont)
    Q_PROPERTY(bool hasTextFont READ HasTextFont)
    // focusMargin: how far inside the edge the dotted focus frame runs.
    Q_PROPERTY(int focusMargin READ FocusMargin)
    Q_PROPERTY(QRect iconRect READ IconRect)
    Q_PROPERTY(QPixmap normalIcon READ NormalIcon)
    Q_PROPERTY(QPixmap hotIcon READ HotIcon)
    Q_PROPERTY(QPixmap disabledIcon READ DisabledIcon)
    // The faces SetShade rendered, top row first.
    Q_PROPERTY(QImage normalFace READ NormalFace)
    Q_PROPERTY(QImage hotFace READ HotFace)
    Q_PROPERTY(QImage pressedFace READ PressedFace)

public:
    enum Kind { PushButton = 0, CheckBox = 2, RadioButton = 4 };
    Q_ENUM(Kind)

    // Style bits understood by ApplyWindowStyle.
    enum StyleBit : unsigned {
        StyleCheckBox = 0x3,
        StyleRadioButton = 0x9,
        StyleAlignLeft = 0x100,
        StyleAlignRight = 0x200,
        StyleAlignCentre = 0x300,
        StylePushLike = 0x1000,
        StyleFlat = 0x8000
    };

    // Sent to the other controls of a radio button's group when it becomes
    // checked; controls that are not shaded buttons ignore it.
    static constexpr QEvent::Type UncheckRadioEvent = static_cast<QEvent::Type>(QEvent::User + 0x100);

    explicit CxShadeButton(QWidget* parent = nullptr);
    explicit CxShadeButton(const QString& text, QWidget* parent = nullptr);

    // ApplyWindowStyle sets kind, flat and push-like look, border and text
    // alignment from style bits; a new button is a centred push button.
    void ApplyWindowStyle(unsigned style);
    // SetTextFont gives the button its own text font; true when it was made.
    bool SetTextFont(const QString& face, int height, int weight, bool italic, bool underline);
    // SetToolTipText sets the tooltip, and the one shown while checked (empty: the same).
    void SetToolTipText(const QString& text, const QString& textChecked = QString());
    // SetShade renders the six faces at the button's present size.
    void SetShade(std::uint8_t granularity, std::uint8_t highlight, std::uint8_t colouring, ColorRef colour);
    // SetTextColor makes the text black, hotColor while hovered, and returns the previous text colour.
    ColorRef SetTextColor(ColorRef hotColor);
    // SetIcon sets the normal, disabled and hover icons and places them at the left
    // (0x100) plus leftMargin, the right (0x200) or the centre. A null normal icon
    // means no icon at all, a null hover icon the normal one, a null disabled icon
    // the normal one embossed.
    void SetIcon(const QPixmap& icon, unsigned align, const QPixmap& disabledIcon = {}, const QPixmap& hotIcon = {},
                 int leftMargin = 0);
    // SetTextAlign aligns the single text line left (0x100), right (0x200) or centred.
    void SetTextAlign(unsigned align);
    // SetCheck checks or unchecks a check-box or radio kind; a push button stays unchecked.
    void SetCheck(bool checked);
    // GetCheck returns the button's own check state.
    bool GetCheck() const { return m_checked; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Property readers.
    Kind ButtonKind() const { return m_kind; }
    bool IsPushLike() const { return m_pushLike; }
    bool HasBorder() const { return m_border; }
    bool IsHot() const { return m_isHot; }
    bool IsHeldDown() const { return m_isHeldDown; }
    QColor TextColor() const;
    QColor HotTextColor() const;
    Qt::Alignment TextAlignment() const { return m_textFormat; }
    QFont TextFont() const { return m_font; }
    bool HasTextFont() const { return m_hasFont; }
    int FocusMargin() const { return m_focusMargin; }
    QRect IconRect() const { return m_iconRect; }
    QPixmap NormalIcon() const { return m_icon; }
    QPixmap HotIcon() const { return m_iconHot; }
    QPixmap DisabledIcon() const { return m_iconDisabled; }
    QImage NormalFace() const;
    QImage HotFace() const;
    QImage PressedFace() const;

    void ShowToolTipText(const QString& text);
    void UncheckGroup();
    static QColor FaceColour();
    QRect TextRect() const;
    void PaintFace(QPainter& painter);
    void PaintDisabled(QPainter& painter, const QRect& textRect, int textFlags);
    void PaintPressed(QPainter& painter);
    QRect PaintNormal(QPainter& painter);
    void PaintFocusFrame(QPainter& painter, const QRect& frame);

    QFont m_font;
    bool m_hasFont = false;
    QString m_toolTipText;
    QString m_toolTipTextChecked;
    bool m_checked = false;
    bool m_pushLike = true;
    Kind m_kind = PushButton;
    ShadeButtonFaces m_faces;
    bool m_isHot = false;
    bool m_isHeldDown = false;
    bool m_hasToolTip = false;
    int m_focusMargin = 4;
    ColorRef m_textColor;
    ColorRef m_hotTextColor;
    bool m_border = true;
    QPixmap m_icon;
    QPixmap m_iconPressed;
    QPixmap m_iconHot;
    QPixmap m_iconDisabled;
    QRect m_iconRect;
    Qt::Alignment m_textFormat = Qt::AlignHCenter;
    unsigned m_iconAlign = StyleAlignCentre;
};
