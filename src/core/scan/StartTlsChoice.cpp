/*
 * Converts between a STARTTLS choice's text and StartTlsChoice, so that the name
 * StartTlsChoiceName gives reads back through ReadStartTlsChoice.
 */
#include "scan/StartTlsChoice.h"

#include "scan/Preamble.h"

std::optional<StartTlsChoice> ReadStartTlsChoice(std::string_view text)
{
    if (text == "auto")
        return StartTlsChoice{StartTlsChoice::Auto, nullptr};
    if (text == "none")
        return StartTlsChoice{StartTlsChoice::None, nullptr};
    // "auto" and "none" are tested first, so they win over any preamble of the same name.
    if (const Preamble* protocol = PreambleNamed(text))
        return StartTlsChoice{StartTlsChoice::Protocol, protocol};
    return std::nullopt;
}

std::string StartTlsChoiceName(const StartTlsChoice& choice)
{
    switch (choice.kind) {
    case StartTlsChoice::Auto:
        return "auto";
    case StartTlsChoice::None:
        return "none";
    case StartTlsChoice::Protocol:
        break;
    }
    // A Protocol choice with no preamble is named "auto".
    return choice.protocol ? choice.protocol->name : "auto";
}
