/*
 * Decides whether the version server offers a version other than the running one. GetNewVersion
 * downloads into a heap buffer and passes the zero-terminated text to FindNewVersion, which finds
 * the version by plain text search rather than by parsing XML.
 */
#include "update/VersionCheck.h"

#include "BuildSettings.h"
#include "update/VersionDownload.h"

#include <cstring>
#include <vector>

namespace {

constexpr unsigned DocumentCapacity = 200000;
constexpr std::size_t VersionWindow = 12;

// Only A to Z are folded, and the texts match only when both end together: "1.2A" equals "1.2a"
// but not "1.2a1".
bool EqualIgnoringAsciiCase(const char* left, const char* right)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *left && *right; ++left, ++right) {
        if (lower(*left) != lower(*right))
            return false;
    }
    return *left == *right;
}

} // namespace

bool FindNewVersion(const char* document, char* versionOut, int capacity)
{
    if (capacity <= 0)
        return false;
    versionOut[0] = '\0';

    const char* name = std::strstr(document, "Vantorel");
    if (!name)
        return false;
    const char* tag = std::strstr(name, "<version>");
    if (!tag)
        return false;

    // One byte larger than the window and zero-filled, so the text stays terminated when strncpy
    // copies 12 characters with no zero. Because "</ve" must begin inside the window,
    // "1.2.3</versi" gives "1.2.3", but a version longer than 8 characters is never found.
    char window[VersionWindow + 1] = {};
    std::strncpy(window, tag + std::strlen("<version>"), VersionWindow);
    char* closing = std::strstr(window, "</ve");
    if (!closing)
        return false;
    *closing = '\0';

    if (EqualIgnoringAsciiCase(window, VersionText))
        return false;
    std::strncpy(versionOut, window, static_cast<std::size_t>(capacity) - 1);
    versionOut[capacity - 1] = '\0';
    return true;
}

bool VersionCheckEnabled()
{
    return !VersionDocumentUrl().empty();
}

bool GetNewVersion(char* versionOut, int capacity)
{
    if (capacity <= 0)
        return false;
    versionOut[0] = '\0';
    // One buffer per check: the check runs once per process, so nothing is shared.
    std::vector<char> document(DocumentCapacity);
    // Starts at 0 because DownloadVersionDocument leaves it untouched when no response arrived.
    unsigned received = 0;
    DownloadVersionDocument(document.data(), DocumentCapacity, &received);
    if (received == 0)
        return false;
    return FindNewVersion(document.data(), versionOut, capacity);
}

std::string VersionNoticeText(const std::string& version)
{
    return "New Version " + version + " is Available, Download Now";
}
