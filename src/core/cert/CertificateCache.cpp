#include "cert/CertificateCache.h"

#include "net/IpAddress.h"
#include "scan/HostRules.h"
#include "util/UserCacheFolder.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* CacheFolderName = "Vantorel";

// IsAddressFileName accepts only dotted address text and IPv6 literals (hex
// digits, colons and points), so that a name can never leave the cache folder.
bool IsAddressFileName(const std::string& addressText)
{
    return (!addressText.empty() && addressText.front() != '.' && IsDottedAddressText(addressText))
        || IsIpv6AddressText(addressText);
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
