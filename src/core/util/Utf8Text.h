#pragma once

#include <string>
#include <string_view>

// ValidUtf8 returns text unchanged when it is well-formed UTF-8, and otherwise
// with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// CutUtf8 returns text shortened to at most limit bytes, cut back so that no
// UTF-8 sequence is split.
std::string CutUtf8(std::string_view text, size_t limit);

// CountUtf8Characters returns how many characters UTF-8 text holds: every byte
// that does not continue the one before starts one.
size_t CountUtf8Characters(std::string_view text);
