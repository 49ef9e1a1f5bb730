#include "cert/CertificateDetails.h"

#include <cstddef>
#include <cstdint>

// The viewer reads at most 10000 bytes of a cache file, so longer inputs never reach it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 10000)
        return 0;
    ReadCertificateDetails(data, static_cast<int>(size));
    return 0;
}
