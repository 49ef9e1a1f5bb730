#pragma once

#include <QApplication>

// CMirelundApp is the application: it runs the main dialog modally, and the
// process ends when the dialog closes.
class CMirelundApp : public QApplication {
public:
    CMirelundApp(int& argc, char** argv);

    // InitInstance runs the main dialog modally and destroys it when it closes.
    void InitInstance();
    // RunAndExit runs InitInstance, then ends the process at once: threads still
    // scanning or waiting on the network are not waited for.
    [[noreturn]] void RunAndExit();
};
