#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// ReadFileBytes returns a file's whole contents; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// WriteFileBytes replaces a file's contents.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// FileMode returns the permission bits of a path itself (a link is not followed).
mode_t FileMode(const std::string& path);
// CachedCertificate returns the bytes of an address's certificate cache file;
// empty when there is none, or when its name holds no regular file.
std::vector<uint8_t> CachedCertificate(const std::string& addressText);
// FreshTestFolder returns an empty folder under the test's own HOME, ending in '/'.
std::string FreshTestFolder(const std::string& name);

// ScopedEnvironment sets or unsets one environment variable and restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment();

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_oldValue;
};
