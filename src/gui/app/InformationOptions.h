#pragma once

#include <ostream>
#include <string>
#include <vector>

// The usage text of the window program, as --help prints it.
extern const char* const WindowHelpText;

// AnswerInformationOptions prints the usage text for -h or --help, or the version
// for --version, and returns true: the program then ends without opening a window,
// so it needs no display. False when the arguments ask for neither.
bool AnswerInformationOptions(const std::vector<std::string>& arguments, std::ostream& out);
