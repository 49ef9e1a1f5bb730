/*
 * Builds the fixed-size About box, placing each control by dialog units and filling it from build
 * settings. CreateControls must run before InitDialog, which sets up the link, the version font
 * and the enterprise text on controls CreateControls made. Clicking the enterprise line asks the
 * current desktop opener for the page and shows an error when no program takes it. The background
 * is painted by the gradient helper.
 */
#include "dialogs/CAboutDlg.h"

#include "app/AppResources.h"
#include "app/IconResource.h"
#include "widgets/DialogUnits.h"
#include "widgets/CStaticHyperLink.h"
#include "widgets/ClickableLabel.h"
#include "widgets/DialogFont.h"
#include "desktop/DesktopOpener.h"
#include "dialogs/ErrorMessage.h"

#include "BuildSettings.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace {

// An icon picture shows the icon at the desktop's standard icon size.
const int StandardIconSize = 32;

const char* const AuthorLine = "Written by the Vantorel developers";
const char* const ContactLine = "E-mail: vantorel@orvenhale.example.org";
const char* const LegalLine = "Copyright (C) 2026 Orvenhale. All rights reserved.";
const char* const Subtitle = "TLS certificate checker";

// Labels show their text as plain text, so characters such as < in a string are never taken as
// markup.
QLabel* PlaceLabel(QWidget* dialog, const char* name, QRect units, const QString& text)
{
    auto* label = Place<QLabel>(dialog, name, units);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A picture control takes the size of its picture, whatever size it was laid out with.
void PlacePicture(QWidget* dialog, const char* name, QRect units, const QPixmap& picture)
{
    auto* label = Place<QLabel>(dialog, name, units);
    label->setPixmap(picture);
    // Overrides the laid-out size, so the units given only fix the picture's top-left corner.
    label->resize(picture.size());
}

// Gathers three sizes of one icon so QIcon can pick the file matching the size asked for; at 32
// pixels it takes the 32-pixel file.
QIcon ProductIcon()
{
    QIcon icon;
    for (int size : {24, 32, 48}) {
        icon.addFile(QString(":/icon/148-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_background(this, DialogTint)
{
    setObjectName("CAboutDlg");
    setWindowTitle("About Vantorel");
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(0, 0, 267, 164).size());
    CreateControls();
    InitDialog();
}

void CAboutDlg::CreateControls()
{
    // Registers the compiled-in pictures before any of them is loaded by path below.
    RegisterIconResources();
    // Resource order.
    PlacePicture(this, "productPicture", {19, 68, 43, 39}, QPixmap(":/bitmap/140.png"));
    // The version label is kept so InitDialog can give it its own font.
    m_versionLabel = PlaceLabel(this, "m_versionLabel", {77, 46, 105, 8}, QString("Vantorel v") + VersionText);
    PlaceLabel(this, "legalLabel", {29, 150, 224, 8}, LegalLine);
    PlaceLabel(this, "authorLabel", {89, 79, 128, 8}, AuthorLine);
    PlacePicture(this, "bannerPicture", {0, 0, 267, 35}, QPixmap(":/bitmap/139.png"));
    // Created but hidden, so the subtitle is never shown.
    PlaceLabel(this, "subtitleLabel", {123, 53, 138, 8}, Subtitle)->hide();
    // Only the host name is set here; the link's target, colour and tooltip follow in InitDialog.
    m_siteLink = Place<CStaticHyperLink>(this, "m_siteLink", {89, 105, 107, 8});
    m_siteLink->setText(EnterpriseHostName);
    m_enterpriseLine = Place<ClickableLabel>(this, "enterpriseLine", {7, 127, 250, 13});
    auto* separator = Place<QFrame>(this, "separatorLine", {1, 143, 264, 1});
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    PlaceLabel(this, "contactLabel", {89, 89, 134, 8}, ContactLine);
    PlacePicture(this, "productIcon", {4, 144, 20, 20}, ProductIcon().pixmap(StandardIconSize, StandardIconSize));

    // Copies the label's palette and changes only the text colour, so every other role keeps its
    // value.
    QPalette darkGreen = m_enterpriseLine->palette();
    darkGreen.setColor(QPalette::WindowText, QColor(0x00, 0x66, 0x00));
    m_enterpriseLine->setPalette(darkGreen);
    connect(m_enterpriseLine, &ClickableLabel::clicked, this, &CAboutDlg::OnEnterpriseClicked);
}

void CAboutDlg::InitDialog()
{
    m_siteLink->SetLinkAddress(ProductWebPage);
    m_siteLink->SetNormalColor(QColor(0x00, 0x00, 0xFF));
    m_siteLink->EnableLinkToolTip(true);
    m_siteLink->SetLinkToolTip("Click here to get the latest version of Vantorel");

    // Replaces the dialog font on the version label only; the other labels keep the font set in
    // the constructor.
    m_aboutFont = CellHeightFont("Verdana", 14, 700);
    m_versionLabel->setFont(m_aboutFont);

    m_enterpriseLine->setText(QString("Get Enterprise Vantorel at ") + EnterpriseWebPage);
}

void CAboutDlg::OnEnterpriseClicked()
{
    // An error is shown only when no program took the address; the box stays open either way.
    if (!DesktopOpener::Current().OpenAddressMaximised(EnterpriseWebPage))
        ShowErrorMessage(this, CouldNotOpenAddressText(EnterpriseWebPage));
}

void CAboutDlg::paintEvent(QPaintEvent*)
{
    // Draws the whole background itself; the controls paint over it.
    m_background.Paint();
}
