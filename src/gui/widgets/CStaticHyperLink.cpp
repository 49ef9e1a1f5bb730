#include "widgets/CStaticHyperLink.h"

#include "desktop/DesktopOpener.h"

#include <QMouseEvent>

CStaticHyperLink::CStaticHyperLink(QWidget* parent)
    : QLabel(parent)
{
    // Only the underline is set here, so the label keeps following the dialog's font
    // until its owner gives it a font of its own, which then replaces the underline.
    QFont underline;
    underline.setUnderline(true);
    setFont(underline);

    // Texts may come from outside, the network for one: never read them as markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAutoFillBackground(false);
    ApplyTextColor();
}

CStaticHyperLink::CStaticHyperLink(const QString& text, QWidget* parent)
    : CStaticHyperLink(parent)
{
    setText(text);
}

void CStaticHyperLink::SetLinkAddress(const QString& address)
{
    m_linkAddress = address;
}

void CStaticHyperLink::SetNotifyParent(bool on)
{
    m_notifyParent = on;
}

bool CStaticHyperLink::EnableLinkToolTip(bool on)
{
    m_toolTipOn = on;
    return m_toolTipOn;
}

void CStaticHyperLink::SetLinkToolTip(const QString& text)
{
    if (m_toolTipOn)
        setToolTip(text);
}

void CStaticHyperLink::SetNormalColor(const QColor& colour)
{
    m_normalColor = colour;
    ApplyTextColor();
}

void CStaticHyperLink::SetHoverColor(const QColor& colour)
{
    m_hoverColor = colour;
    ApplyTextColor();
}

void CStaticHyperLink::OpenLink(const QString& address)
{
    if (!DesktopOpener::Current().OpenAddressMaximised(address))
        emit openFailed(address);
}

void CStaticHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    SetHover(rect().contains(event->position().toPoint()));
}

void CStaticHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    SetHover(false);
}

void CStaticHyperLink::mousePressEvent(QMouseEvent* event)
{
    // The label takes its clicks itself; the dialog never sees them.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void CStaticHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    event->setAccepted(event->button() == Qt::LeftButton);
    if (clicked)
        OnClicked();
}

void CStaticHyperLink::SetHover(bool hover)
{
    if (m_isHover == hover)
        return;
    m_isHover = hover;
    ApplyTextColor();
    repaint();
}

void CStaticHyperLink::ApplyTextColor()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, m_isHover ? m_hoverColor : m_normalColor);
    setPalette(colours);
}

void CStaticHyperLink::OnClicked()
{
    if (m_notifyParent)
        emit activated();
    else
        OpenLink(m_linkAddress);
    update();
}
