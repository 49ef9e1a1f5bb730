/*
 * Answers the information-only options of the window program by writing plain text to a given
 * stream, so they work without a display.
 */
#include "app/InformationOptions.h"

#include "BuildSettings.h"

#include <algorithm>

const char* const WindowHelpText =
    "Usage: vantorel [OPTION]...\n"
    "\n"
    "Opens the Vantorel window, which tells which TLS certificate a network host\n"
    "presents and whether it is valid now. Type a host name or address and a port,\n"
    "pick HTTPS (443) or LDAPS (636), and press \"Start Scan\".\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform NAME or -style NAME, are taken as well;\n"
    "other arguments are ignored.\n"
    "\n"
    "For scans from the command line and from scripts, see vantorel-scan --help.\n";

bool AnswerInformationOptions(const std::vector<std::string>& arguments, std::ostream& out)
{
    // Matches whole arguments only, so a combined form such as --help=x or -hv asks for nothing.
    auto given = [&arguments](const char* option) {
        return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
    };
    // Help wins over version when both are given: --version --help prints only the usage text.
    if (given("-h") || given("--help")) {
        out << WindowHelpText;
        return true;
    }
    if (given("--version")) {
        out << "vantorel " << VersionText << "\n";
        return true;
    }
    return false;
}
