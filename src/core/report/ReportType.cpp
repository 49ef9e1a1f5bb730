/*
 * Maps report types to their extensions and back. The reverse lookup compares a file name's last
 * extension with each type's extension in turn.
 */
#include "report/ReportType.h"

const char* ReportTypeExtension(ReportType type)
{
    switch (type) {
    case ReportType::Html:
        return ".html";
    case ReportType::Text:
        return ".txt";
    case ReportType::Xml:
        return ".xml";
    case ReportType::Jsonl:
        return ".jsonl";
    case ReportType::Csv:
        return ".csv";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::optional<ReportType> ReportTypeForPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 makes a hidden name such as ".html", which names no type.
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string extension = name.substr(dot);
    // Matching is exact and case-sensitive: ".HTML" names no type.
    for (ReportType type : {ReportType::Html, ReportType::Text, ReportType::Xml, ReportType::Jsonl, ReportType::Csv}) {
        if (extension == ReportTypeExtension(type))
            return type;
    }
    return std::nullopt;
}
