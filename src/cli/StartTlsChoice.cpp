#include "StartTlsChoice.h"

bool ReadStartTlsChoice(const std::string& text, ScanOptions&, std::string& message)
{
    if (text.empty() || text == "none")
        return true;
    message = "unknown STARTTLS protocol \"" + text + "\"; only none is known";
    return false;
}
