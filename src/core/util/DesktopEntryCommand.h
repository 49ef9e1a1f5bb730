#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// DesktopEntryCommand reads a desktop entry file's text and returns the program and
// arguments that open filePath with it: the Exec line of the [Desktop Entry] group,
// split by the desktop-entry quoting rules, with filePath as exactly one argument in
// place of the first file or URL field code (appended when there is none). Returns
// nothing when there is no usable Exec line or the program needs a terminal.
std::optional<std::vector<std::string>> DesktopEntryCommand(std::string_view entryText,
                                                            const std::string& filePath);
