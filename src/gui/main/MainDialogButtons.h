#pragma once

class CxShadeButton;

// SetUpMainDialogButtons gives the main dialog's four shaded buttons their font,
// tooltip, faces, text colours and icons, in the order Start/Stop, View Cert,
// Clear All, Report. The buttons must already have their final size: the faces
// are rendered at it and the icons placed by it.
void SetUpMainDialogButtons(CxShadeButton& startButton, CxShadeButton& viewCertButton,
                            CxShadeButton& clearButton, CxShadeButton& reportButton);
