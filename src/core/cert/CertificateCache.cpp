#include "cert/CertificateCache.h"

#include "util/UserCacheFolder.h"
#include "scan/HostRules.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* CacheFolderName = "Vantorel";

// IsAddressFileName accepts only dotted address text, so that a name can never
// leave the cache folder.
bool IsAddressFileName(const std::string& addressText)
{
    return !addressText.empty() && addressText.front() != '.' && IsDottedAddressText(addressText);
}

int OpenCacheFile(const std::string& addressText, int flags)
{
    if (!IsAddressFileName(addressText))
        return -1;
    return OpenUserCacheFile(CacheFolderName, addressText + ".cert", flags);
}

} // namespace

std::string CertificateCacheFolder()
{
    return UserCacheSubfolder(CacheFolderName);
}

int WriteCertificateCache(const std::string& addressText, const uint8_t* bytes, int length)
{
    const int descriptor = OpenCacheFile(addressText, O_WRONLY | O_CREAT | O_TRUNC);
    if (descriptor < 0)
        return 0;
    // Only opening counts; a failed write is not looked at.
    if (length > 0)
        (void)WriteAllBytes(descriptor, bytes, static_cast<size_t>(length));
    close(descriptor);
    return 1;
}

std::vector<uint8_t> ReadCertificateCache(const std::string& addressText, size_t maxBytes)
{
    const int descriptor = OpenCacheFile(addressText, O_RDONLY);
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
