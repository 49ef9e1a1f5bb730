#include "cert/CertificateDecoding.h"
#include "util/Utf8Text.h"

#include <cstdlib>

// Decoding sees certificate bytes of any content; what it gives back must fit
// the row's cells and be well-formed UTF-8 for the reports.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto facts = DescribeCertificate(data, size, 1700000000);
    if (facts && ((facts->subject && (facts->subject->size() > MaximumSubjectBytes
                                      || ValidUtf8(*facts->subject) != *facts->subject))
                  || facts->issueDate.size() < 10 || facts->expiryDate.size() < 10))
        std::abort();
    return 0;
}
