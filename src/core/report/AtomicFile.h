#pragma once

#include <string>

// WriteFileAtomically writes contents to a temporary file in path's folder and
// renames it to path, so a reader (a metrics collector that reads the folder on
// its own schedule) sees the old file or the whole new one, never a part. The
// file is readable by all (0644). On failure nothing is left behind and message
// tells why.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& message);
