#include "probe/CertificateCache.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t MaximumAddressText = 15;
constexpr const char* CacheFolderName = "Vantorel";

// IsAddressFileName accepts only dotted address text, so that a name can never
// leave the cache folder.
bool IsAddressFileName(const std::string& addressText)
{
    if (addressText.empty() || addressText.size() > MaximumAddressText || addressText.front() == '.')
        return false;
    for (char c : addressText) {
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    }
    return true;
}

std::string BaseCacheFolder()
{
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/')
        return cacheHome;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache";
    return {};
}

// OpenCacheFile opens a file inside the cache folder without following a
// symbolic link, neither at the folder nor at the file, and never blocks on a
// special file; -1 when it cannot.
int OpenCacheFile(const std::string& addressText, int flags, bool createFolder)
{
    const std::string base = BaseCacheFolder();
    if (base.empty() || !IsAddressFileName(addressText))
        return -1;
    // No trailing separator: with one, the last component would be followed.
    const std::string folder = base + "/" + CacheFolderName;
    if (createFolder) {
        // That the folders exist already, or cannot be made, shows when opening.
        mkdir(base.c_str(), 0700);
        mkdir(folder.c_str(), 0700);
    }
    const int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderDescriptor < 0)
        return -1;
    const std::string fileName = addressText + ".cert";
    const int descriptor =
        openat(folderDescriptor, fileName.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    close(folderDescriptor);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

std::string CertificateCacheFolder()
{
    const std::string base = BaseCacheFolder();
    return base.empty() ? base : base + "/" + CacheFolderName + "/";
}

int WriteCertificateCache(const std::string& addressText, const uint8_t* bytes, int length)
{
    const int descriptor = OpenCacheFile(addressText, O_WRONLY | O_CREAT | O_TRUNC, true);
    if (descriptor < 0)
        return 0;
    // An older file with wider rights is narrowed to its owner.
    fchmod(descriptor, 0600);
    // One write; a short write is not looked at.
    if (length > 0)
        (void)!write(descriptor, bytes, static_cast<size_t>(length));
    close(descriptor);
    return 1;
}

std::vector<uint8_t> ReadCertificateCache(const std::string& addressText, size_t maxBytes)
{
    const int descriptor = OpenCacheFile(addressText, O_RDONLY, false);
    if (descriptor < 0)
        return {};
    std::vector<uint8_t> bytes(maxBytes);
    size_t filled = 0;
    while (filled < maxBytes) {
        const ssize_t count = read(descriptor, bytes.data() + filled, maxBytes - filled);
        if (count <= 0)
            break;
        filled += static_cast<size_t>(count);
    }
    close(descriptor);
    bytes.resize(filled);
    return bytes;
}
