// Feeds arbitrary server replies to the reader of the modern hello's reply, once
// in one piece and once cut into small receives.
#include "tls/ModernReplyReader.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadReply(const uint8_t* data, size_t size, size_t chunk)
{
    ModernReplyReader reader(ModernHello::Create("fuzz.example"), 10240);
    reader.FirstRecord();
    for (size_t offset = 0; offset < size; offset += chunk) {
        const size_t length = size - offset < chunk ? size - offset : chunk;
        const ReplyStep step = reader.Feed({data + offset, length});
        if (step.kind == ReplyStep::Failed || step.kind == ReplyStep::Certificate) {
            return;
        }
    }
    reader.PeerClosed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadReply(data, size, size == 0 ? 1 : size);
    ReadReply(data, size, size % 13 + 1);
    return 0;
}
