#pragma once

#include <optional>
#include <string>

// The report formats, in the order the save dialog offers them: the three of the
// list's cells, then the machine-readable lines of vantorel-scan's --format.
enum class ReportType { Html, Text, Xml, Jsonl, Csv };

// ReportTypeExtension returns the file extension of a report type, with its dot.
const char* ReportTypeExtension(ReportType type);

// ReportTypeForPath returns the report type that a path's extension (".html",
// ".txt", ".xml", ".jsonl" or ".csv") names, nullopt for any other extension or none.
std::optional<ReportType> ReportTypeForPath(const std::string& path);
