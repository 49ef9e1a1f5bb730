// The window start-up benchmark's program: the application exactly as vantorel runs
// it, with a filter that reports the main dialog's first paint and then closes it.

#include "FirstPaintReport.h"

#include "app/CMirelundApp.h"

int main(int argc, char** argv)
{
    CMirelundApp application(argc, argv);
    FirstPaintReport report;
    application.installEventFilter(&report);
    application.RunAndExit();
}
