#include "scan/ProbeOutcome.h"
#include "tls/CertificateList.h"
#include "tls/ClassicChainReader.h"
#include "tls/ClassicReply.h"

#include <cstdlib>

namespace {

// ReadChain feeds the reply to the chain reader in pieces of chunk bytes, as
// receives would bring it; the chain stays within its limits.
void ReadChain(const uint8_t* data, size_t size, size_t chunk)
{
    ClassicChainReader reader(ProbeCertificateCapacity);
    for (size_t offset = 0; offset < size; offset += chunk) {
        const size_t length = size - offset < chunk ? size - offset : chunk;
        if (reader.Feed({data + offset, length}).kind != ReplyStep::NeedMore)
            break;
    }
    if (reader.Chain().size() > MaxChainCertificates ||
        (!reader.Chain().empty() && reader.Chain().front().size() > ProbeCertificateCapacity))
        std::abort();
}

} // namespace

// The classic reply's parse sees a first receive of any bytes; a certificate it
// finds must begin within what was received, and a ServerHello it reads must lie
// within it too (AddressSanitizer sees any read beyond). The chain reader takes
// the same bytes whole and in small receives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CertificateLocation location = LocateClassicCertificate(data, size, ProbeCertificateCapacity);
    if (location.status == ProbeOk && (location.offset > size || location.length > ProbeCertificateCapacity))
        std::abort();
    ReadClassicServerHello(data, size);
    ReadChain(data, size, size == 0 ? 1 : size);
    ReadChain(data, size, size % 17 + 1);
    return 0;
}
