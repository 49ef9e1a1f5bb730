#pragma once

#include <string>

// FindNewVersion searches a zero-terminated version document: the first "Vantorel",
// after it the first "<version>", and in the 12 characters behind that tag the
// version text up to "</ve". True, with the text copied into versionOut (cut to
// its capacity), when that text differs from the running version in more than
// ASCII letter case. versionOut holds an empty text on false.
bool FindNewVersion(const char* document, char* versionOut, int capacity);

// VersionCheckEnabled tells whether there is a version server to ask: false when
// the build's server setting is empty and VANTOREL_VERSION_SERVER is unset, or that
// variable is set empty. Then no check runs at all: no thread, no network, no notice.
bool VersionCheckEnabled();

// GetNewVersion downloads the version document and searches it as FindNewVersion
// does; false, with an empty text, when nothing was received.
bool GetNewVersion(char* versionOut, int capacity);

// VersionNoticeText returns the text the version label shows for a new version.
std::string VersionNoticeText(const std::string& version);
