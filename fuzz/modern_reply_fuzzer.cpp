// Feeds arbitrary server replies to the reader of the modern hello's reply, once
// in one piece and once cut into small receives.
#include "tls/CertificateList.h"
#include "tls/ModernReplyReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// CheckChain: a certificate step holds a leaf within the capacity and at most
// the chain's limit of certificates; a failure holds none.
void CheckChain(const ModernReplyReader& reader, const ReplyStep& step)
{
    const auto& chain = reader.Chain();
    const bool certificate = step.kind == ReplyStep::Certificate;
    if (certificate != !chain.empty() || chain.size() > MaxChainCertificates ||
        (certificate && chain.front().size() > 10240)) {
        std::abort();
    }
}

void ReadReply(const uint8_t* data, size_t size, size_t chunk)
{
    ModernReplyReader reader(ModernHello::Create("fuzz.example"), 10240);
    reader.FirstRecord();
    for (size_t offset = 0; offset < size; offset += chunk) {
        const size_t length = size - offset < chunk ? size - offset : chunk;
        const ReplyStep step = reader.Feed({data + offset, length});
        if (step.kind == ReplyStep::Failed || step.kind == ReplyStep::Certificate) {
            CheckChain(reader, step);
            return;
        }
    }
    CheckChain(reader, reader.PeerClosed());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadReply(data, size, size == 0 ? 1 : size);
    ReadReply(data, size, size % 13 + 1);
    return 0;
}
