#pragma once

class CStaticHyperLink;

// The four link labels of the main dialog.
struct MainDialogLinks {
    CStaticHyperLink* about = nullptr;
    CStaticHyperLink* help = nullptr;
    CStaticHyperLink* version = nullptr;
    CStaticHyperLink* enterprise = nullptr;
};

// InitMainDialogLinks gives the main dialog's link labels the bold link fonts, and
// then, About first, Show Help, the version notice and the enterprise link last, their
// mode, address, text, colours and tooltip. About only notifies: the dialog opens the
// About box on its activated signal.
void InitMainDialogLinks(const MainDialogLinks& links);
