#include "tls/ClassicReply.h"
#include "scan/ProbeStatus.h"

#include <cstdlib>

// The reply parse sees a first receive of any bytes; a certificate it finds
// must begin within what was received.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CertificateLocation location = LocateFirstCertificate(data, size, 10240);
    if (location.status == ProbeOk && (location.offset > size || location.length > 10240))
        std::abort();
    return 0;
}
