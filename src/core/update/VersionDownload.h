#pragma once

#include <string>

// How long one download may take. The version check runs on its own thread, so
// these only bound how long a silent or trickling server can keep that thread.
struct DownloadTimeouts {
    long connectMilliseconds = 30000;
    long totalMilliseconds = 60000;
};

// VersionDocumentUrlFor returns the address of /product_versions.xml on a server
// given as "host" (port 80) or "host:port"; empty when the text is not one.
std::string VersionDocumentUrlFor(const std::string& server);

// VersionDocumentUrlFrom picks the server: the value of VANTOREL_VERSION_SERVER
// when that variable is set (environmentValue not null), even to an empty text,
// else the build's server. Empty when the server picked is empty or not a host
// with an optional port: there is then nothing to ask.
std::string VersionDocumentUrlFrom(const char* environmentValue, const std::string& buildServer);

// VersionDocumentUrl returns the version document's address on the version server
// of the build, or on the host:port that VANTOREL_VERSION_SERVER names.
std::string VersionDocumentUrl();

// DownloadVersionDocument fetches the version document with one HTTP GET (caches
// bypassed, proxy from the environment) and keeps the body, zero-terminated, in
// buffer. A chunk that would leave no room for the terminating zero ends the read
// and what came before stays. The status code is not looked at. *received is
// written only when a response arrived: the body length, possibly 0.
void DownloadVersionDocument(char* buffer, unsigned capacity, unsigned* received,
                             const DownloadTimeouts& timeouts = {});
