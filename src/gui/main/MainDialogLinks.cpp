/*
 * Sets up the main dialog's link labels. Help and About share one bold font, and the version
 * notice gets a larger one. The enterprise link's text is built from the enterprise page address.
 * Help, version and enterprise each go through ConfigureLink, which sets address, colours and
 * tooltip and reports a failed open. About gets no address and is only switched to notifying its
 * parent.
 */
#include "main/MainDialogLinks.h"

#include "BuildSettings.h"
#include "dialogs/ErrorMessage.h"
#include "widgets/CStaticHyperLink.h"
#include "widgets/DialogFont.h"

#include <QColor>

namespace {

const QString LinkFace = QStringLiteral("MS Shell Dlg");

// The settings every label in link mode gets, in this order; the tooltip text comes
// last and only takes because tooltips were enabled just before.
struct LinkSettings {
    QString address;
    QString toolTip;
    QColor normalColor;
    QColor hoverColor;
};

// An invalid colour, as given by {}, leaves that colour of the link unchanged.
void ConfigureLink(CStaticHyperLink* link, const LinkSettings& settings)
{
    // A failed open is shown as an error message over link->window(), the dialog holding the
    // label, naming the address that could not be opened.
    QObject::connect(link, &CStaticHyperLink::openFailed, link,
                     [link](const QString& address) { ShowErrorMessage(link->window(), CouldNotOpenAddressText(address)); });
    link->SetLinkAddress(settings.address);
    link->EnableLinkToolTip(true);
    if (settings.normalColor.isValid())
        link->SetNormalColor(settings.normalColor);
    if (settings.hoverColor.isValid())
        link->SetHoverColor(settings.hoverColor);
    link->SetLinkToolTip(settings.toolTip);
}

} // namespace

void InitMainDialogLinks(const MainDialogLinks& links)
{
    const QFont linkFont = CellHeightFont(LinkFace, 13, 700);
    links.help->setFont(linkFont);
    links.about->setFont(linkFont);

    links.about->SetNotifyParent(true);

    ConfigureLink(links.help, {QString::fromUtf8(ProductWebPage),
                               QStringLiteral("Get more help on Vantorel"), {}, {}});

    links.version->setFont(CellHeightFont(LinkFace, 14, 700));
    // The version notice is drawn white with its hover colour left as it is; its text is put in
    // later by the dialog's SetVersionNotice.
    ConfigureLink(links.version, {QString::fromUtf8(ProductWebPage),
                                  QStringLiteral("Click here to download New Version of Vantorel"),
                                  QColor(255, 255, 255), {}});

    const QString enterprisePage = QString::fromUtf8(EnterpriseWebPage);
    links.enterprise->setFont(linkFont);
    // The label shows the enterprise address itself, and its tooltip below repeats it.
    links.enterprise->setText(QStringLiteral("Get Enterprise Vantorel at ") + enterprisePage);
    ConfigureLink(links.enterprise, {enterprisePage,
                                     QStringLiteral("Check out the 'Enterprise Edition' at ") + enterprisePage,
                                     QColor(0, 0, 0), QColor(255, 0, 0)});
}
