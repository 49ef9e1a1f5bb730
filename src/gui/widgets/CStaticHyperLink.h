#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// CStaticHyperLink is a label drawn as a link over its window's background: its text
// takes the hover colour while the mouse is over it, the pointing hand shows over its
// whole area, and a click either opens its address (link mode, the default) or only
// tells its owner through activated() (notify mode).
class CStaticHyperLink : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString linkAddress READ LinkAddress WRITE SetLinkAddress)
    Q_PROPERTY(bool notifyParent READ NotifiesParent WRITE SetNotifyParent)
    // hover: the label shows its hover colour.
    Q_PROPERTY(bool hover READ IsHover)

public:
    // CStaticHyperLink sets the label up: plain text, hand cursor, its inherited font
    // underlined until the owner sets a font of its own, tooltips off.
    explicit CStaticHyperLink(QWidget* parent = nullptr);
    // CStaticHyperLink sets the label up the same way and gives it a text.
    CStaticHyperLink(const QString& text, QWidget* parent);

    // SetLinkAddress stores the address a click opens in link mode.
    void SetLinkAddress(const QString& address);
    // SetNotifyParent switches notify mode on or off.
    void SetNotifyParent(bool on);
    // EnableLinkToolTip allows or forbids tooltip text updates and returns the new setting.
    bool EnableLinkToolTip(bool on);
    // SetLinkToolTip sets the tooltip text if updates are allowed; otherwise the text is dropped.
    void SetLinkToolTip(const QString& text);
    // SetNormalColor sets the text colour shown while the mouse is elsewhere.
    void SetNormalColor(const QColor& colour);
    // SetHoverColor sets the text colour shown while the mouse is over the label.
    void SetHoverColor(const QColor& colour);
    // OpenLink opens an address with the desktop's handler, in a maximised window where
    // the handler allows it; a failure shows nothing.
    void OpenLink(const QString& address);

signals:
    // activated is emitted, and handled before the click returns, when the label is
    // clicked in notify mode.
    void activated();
    // openFailed tells that no program could be started for the link's address.
    void openFailed(const QString& address);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString LinkAddress() const { return m_linkAddress; }
    bool NotifiesParent() const { return m_notifyParent; }
    bool IsHover() const { return m_isHover; }
    void SetHover(bool hover);
    void ApplyTextColor();
    void OnClicked();

    bool m_notifyParent = false;
    bool m_toolTipOn = false;
    bool m_isHover = false;
    QString m_linkAddress;
    QColor m_hoverColor = QColor(255, 0, 0);
    QColor m_normalColor = QColor(40, 40, 40);
};
