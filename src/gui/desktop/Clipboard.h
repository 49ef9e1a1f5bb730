#pragma once

#include <string>

// CopyTextToClipboard puts UTF-8 text on the desktop clipboard as plain text and
// returns whether it is there now; it shows nothing when it fails.
bool CopyTextToClipboard(const std::string& text);
