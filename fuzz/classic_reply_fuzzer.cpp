#include "scan/ProbeOutcome.h"
#include "tls/ClassicReply.h"

#include <cstdlib>

// The classic reply's parse sees a first receive of any bytes; a certificate it
// finds must begin within what was received, and a ServerHello it reads must lie
// within it too (AddressSanitizer sees any read beyond).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CertificateLocation location = LocateClassicCertificate(data, size, ProbeCertificateCapacity);
    if (location.status == ProbeOk && (location.offset > size || location.length > ProbeCertificateCapacity))
        std::abort();
    ReadClassicServerHello(data, size);
    return 0;
}
