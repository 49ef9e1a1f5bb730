/*
 * File and environment helpers for tests. They read and write whole files, report a path's own
 * permission bits and empty a scratch folder under HOME. They also read a certificate cache entry
 * and set an environment variable that is restored when the guard is destroyed.
 */
#include "support/TestFiles.h"

#include "cert/CertificateCache.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

mode_t FileMode(const std::string& path)
{
    struct stat status {};
    lstat(path.c_str(), &status);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type.
    return status.st_mode & 07777;
}

std::string FreshTestFolder(const std::string& name)
{
    const char* home = std::getenv("HOME");
    const std::filesystem::path folder = std::filesystem::path(home ? home : ".") / "scratch" / name;
    // Removing the folder first means every call starts empty, even after an earlier run; without
    // HOME the folder lands under the current directory.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : m_name(name)
{
    const char* old = std::getenv(name);
    m_hadValue = old != nullptr;
    if (old)
        m_oldValue = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_hadValue)
        setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

std::vector<uint8_t> CachedCertificate(const std::string& addressText)
{
    const std::string path = CertificateCacheFolder() + addressText + ".cert";
    // symlink_status does not follow links, so a link at the cache path reads as no certificate.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path)))
        return {};
    const std::string bytes = ReadFileBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
