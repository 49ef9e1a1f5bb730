#include "app/CMirelundApp.h"

int main(int argc, char** argv)
{
    CMirelundApp application(argc, argv);
    application.RunAndExit();
}
