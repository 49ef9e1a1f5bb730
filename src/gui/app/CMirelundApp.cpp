#include "app/CMirelundApp.h"

#include "app/AppResources.h"
#include "BuildSettings.h"
#include "main/CMirelundDlg.h"

#include <cstdio>
#include <cstdlib>

CMirelundApp::CMirelundApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setWindowIcon(ApplicationIcon());
    // Lets the desktop match the window to its installed entry and icon.
    setDesktopFileName(DesktopEntryId);
}

void CMirelundApp::InitInstance()
{
    CMirelundDlg dialog;
    dialog.exec();
}

void CMirelundApp::RunAndExit()
{
    InitInstance();
    // Worker threads may still wait on the network or on a call into the user-interface
    // thread; ending here, without destructors of statics, gives them no chance to
    // touch anything after the dialog.
    std::fflush(nullptr);
    std::_Exit(0);
}
