#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Preamble;

// StartTlsChoice tells how a target's connection reaches TLS: chosen by its port
// and the server's greeting (auto), directly (none), or after one protocol's
// plain-text preamble.
struct StartTlsChoice {
    enum Kind { Auto, None, Protocol } kind = Auto;
    const Preamble* protocol = nullptr; // the row of Preambles(), when kind is Protocol

    bool operator==(const StartTlsChoice&) const = default;
};

// ReadStartTlsChoice reads "auto", "none" or a protocol's name.
std::optional<StartTlsChoice> ReadStartTlsChoice(std::string_view text);
// StartTlsChoiceName is the text ReadStartTlsChoice reads back.
std::string StartTlsChoiceName(const StartTlsChoice& choice);
