#pragma once

#include <string>
#include <string_view>

// ValidUtf8 returns text unchanged when it is well-formed UTF-8, and otherwise
// with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
