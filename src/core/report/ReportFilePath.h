#pragma once

#include "report/ReportType.h"

#include <string>

// ReportFilePath returns the file a report of the given type is written to when
// the user chose chosenPath: its folder and file title (the name without its last
// extension) followed by the type's own extension, whatever extension was typed.
std::string ReportFilePath(const std::string& chosenPath, ReportType type);
