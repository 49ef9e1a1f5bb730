#pragma once

#include <optional>
#include <string>

// The three report formats, in the order the save dialog offers them.
enum class ReportType { Html, Text, Xml };

// ReportTypeExtension returns the file extension of a report type, with its dot.
const char* ReportTypeExtension(ReportType type);

// ReportTypeForPath returns the report type that a path's extension (".html",
// ".txt" or ".xml") names, nullopt for any other extension or none.
std::optional<ReportType> ReportTypeForPath(const std::string& path);
