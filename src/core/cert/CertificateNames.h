#pragma once

#include <openssl/types.h>

#include <optional>
#include <string>

// SimpleDisplayName gives name's common name, else its organisational unit,
// organisation or e-mail address (the first attribute of that type), else its
// first attribute of any type; nothing for an empty name. The text is
// well-formed UTF-8 and ends at the value's first zero byte.
std::optional<std::string> SimpleDisplayName(const X509_NAME* name);
