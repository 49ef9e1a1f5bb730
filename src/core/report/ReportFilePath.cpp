/*
 * Replaces the extension of a chosen path with a report type's own: "/tmp/scan.htm" with Text
 * gives "/tmp/scan.txt".
 */
#include "report/ReportFilePath.h"

std::string ReportFilePath(const std::string& chosenPath, ReportType type)
{
    const std::size_t slash = chosenPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : chosenPath.substr(0, slash);
    const std::string name = slash == std::string::npos ? chosenPath : chosenPath.substr(slash + 1);
    // A name without a dot is kept whole.
    const std::string title = name.substr(0, name.rfind('.'));
    return folder + "/" + title + ReportTypeExtension(type);
}
