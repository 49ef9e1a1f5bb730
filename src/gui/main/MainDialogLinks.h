#pragma once

class CStaticHyperLink;

// The four link labels of the main dialog.
struct MainDialogLinks {
    CStaticHyperLink* about = nullptr;
    CStaticHyperLink* help = nullptr;
    CStaticHyperLink* version = nullptr;
    CStaticHyperLink* enterprise = nullptr;
};

// Control numbers of the main dialog's link labels.
enum MainDialogLinkId {
    EnterpriseLinkId = 1011,
    HelpLinkId = 1018,
    AboutLinkId = 1019,
    VersionLinkId = 1020
};

// InitMainDialogLinks gives the main dialog's link labels their control numbers, the
// bold link fonts, and then, About first, Show Help, the version notice and the
// enterprise link last, their mode, address, text, colours and tooltip.
void InitMainDialogLinks(const MainDialogLinks& links);
