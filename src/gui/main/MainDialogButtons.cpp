/*
 * Gives the main dialog's four shaded buttons one look. Each gets its tooltip, the same shade and
 * text colour, and three icons loaded from resources for its normal, disabled and hot states,
 * aligned left with its own margin; only the Start button also gets its own bold font.
 */
#include "main/MainDialogButtons.h"

#include "app/IconResource.h"
#include "widgets/CxShadeButton.h"

namespace {

// Icons are given by their resource numbers.
struct ButtonSettings {
    const char* toolTip;
    unsigned icon;
    unsigned disabledIcon;
    unsigned hotIcon;
    int leftMargin;
};

// Each of the three icons is loaded by its resource number through LoadIconResource before being
// handed to the button.
void SetUpButton(CxShadeButton& button, const ButtonSettings& settings)
{
    button.SetToolTipText(QString::fromLatin1(settings.toolTip));
    button.SetShade(8, 20, 5, 0x00FF00);
    button.SetTextColor(0x0000FF);
    button.SetIcon(LoadIconResource(settings.icon), CxShadeButton::StyleAlignLeft,
                   LoadIconResource(settings.disabledIcon), LoadIconResource(settings.hotIcon), settings.leftMargin);
}

} // namespace

void SetUpMainDialogButtons(CxShadeButton& startButton, CxShadeButton& viewCertButton,
                            CxShadeButton& clearButton, CxShadeButton& reportButton)
{
    startButton.SetTextFont(QStringLiteral("MS Shell Dlg"), 12, 600, false, false);
    // The Start button's font is set before its face and icon; it alone has a left margin of 8,
    // the others 2.
    SetUpButton(startButton, {"Click here to start certificate scan", 135, 141, 136, 8});
    SetUpButton(viewCertButton, {"Click here to view the certificate", 145, 146, 147, 2});
    SetUpButton(clearButton, {"Click here to remove all the items from the certificate list", 142, 143, 144, 2});
    SetUpButton(reportButton, {"Generate SSL Scanner report in HTML...", 151, 152, 153, 2});
}
