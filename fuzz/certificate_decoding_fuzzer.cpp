#include "probe/CertificateDecoding.h"

#include <cstdlib>

// Decoding sees certificate bytes of any content; what it gives back must fit
// the row's cells.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto facts = DescribeCertificate(data, size, 1700000000);
    if (facts && ((facts->subject && facts->subject->size() > MaximumSubjectBytes)
                  || facts->issueDate.size() < 10 || facts->expiryDate.size() < 10))
        std::abort();
    return 0;
}
