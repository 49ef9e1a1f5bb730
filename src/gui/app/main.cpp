#include "app/CMirelundApp.h"
#include "app/InformationOptions.h"

#include <iostream>

int main(int argc, char** argv)
{
    // Answered before the application exists, which would need a display.
    if (AnswerInformationOptions(std::vector<std::string>(argv + 1, argv + argc), std::cout))
        return 0;
    CMirelundApp application(argc, argv);
    application.RunAndExit();
}
