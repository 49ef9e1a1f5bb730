#pragma once

#include "widgets/DialogBackground.h"

#include <QDialog>
#include <QFont>

class CStaticHyperLink;
class ClickableLabel;
class QLabel;

// CAboutDlg is the About box: the product's name and version, its pictures, who
// wrote it and how to reach them, a link to the product's page and a line that
// leads to the enterprise edition, over the dialogs' green gradient. It has no
// buttons; Esc and the close box end it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    // CAboutDlg builds the box with its controls set up; parent is the window it
    // stays above while it runs modally.
    explicit CAboutDlg(QWidget* parent = nullptr);

    // OnEnterpriseClicked opens the enterprise edition's page maximised; the box stays open.
    void OnEnterpriseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void InitDialog();

    DialogBackground m_background;
    QFont m_aboutFont;
    QLabel* m_versionLabel = nullptr;
    CStaticHyperLink* m_siteLink = nullptr;
    ClickableLabel* m_enterpriseLine = nullptr;
};
