#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// CStaticHyperLink is a label drawn as a link over the dialog's background: its text
// takes the hover colour while the mouse is over it, the pointing hand shows over its
// whole area, and a click either opens its address (link mode, the default) or asks
// the dialog for the About box with the label's control number (notify mode).
class CStaticHyperLink : public QLabel {
    Q_OBJECT

public:
    // CStaticHyperLink sets the label up: plain text, hand cursor, its inherited font
    // underlined until the owner sets a font of its own, tooltips off.
    explicit CStaticHyperLink(QWidget* parent = nullptr);
    // CStaticHyperLink sets the label up the same way and gives it a text.
    CStaticHyperLink(const QString& text, QWidget* parent);

    // SetControlId gives the label the dialog's control number, reported in notify mode.
    void SetControlId(int controlId);
    // ControlId returns the label's control number, 0 until set.
    int ControlId() const { return m_controlId; }
    // SetLinkAddress stores the address a click opens in link mode.
    void SetLinkAddress(const QString& address);
    // LinkAddress returns the address a click opens in link mode.
    QString LinkAddress() const { return m_linkAddress; }
    // SetNotifyParent switches notify mode on or off.
    void SetNotifyParent(bool on);
    // NotifiesParent tells whether the label is in notify mode.
    bool NotifiesParent() const { return m_notifyParent; }
    // EnableLinkToolTip allows or forbids tooltip text updates and returns the new setting.
    bool EnableLinkToolTip(bool on);
    // SetLinkToolTip sets the tooltip text if updates are allowed; otherwise the text is dropped.
    void SetLinkToolTip(const QString& text);
    // SetNormalColor sets the text colour shown while the mouse is elsewhere.
    void SetNormalColor(const QColor& colour);
    // SetHoverColor sets the text colour shown while the mouse is over the label.
    void SetHoverColor(const QColor& colour);
    // IsHover tells whether the label shows its hover look.
    bool IsHover() const { return m_isHover; }
    // OpenLink opens an address with the desktop's handler, in a maximised window where
    // the handler allows it; a failure shows nothing.
    void OpenLink(const QString& address);

signals:
    // showAboutRequested is emitted, and handled before the click returns, when the
    // label is clicked in notify mode.
    void showAboutRequested(int controlId);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetHover(bool hover);
    void ApplyTextColor();
    void OnClicked();

    bool m_notifyParent = false;
    bool m_toolTipOn = false;
    bool m_isHover = false;
    int m_controlId = 0;
    QString m_linkAddress;
    QColor m_hoverColor = QColor(255, 0, 0);
    QColor m_normalColor = QColor(40, 40, 40);
};
