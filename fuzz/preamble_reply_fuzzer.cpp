#include "scan/Preamble.h"

#include <cstdlib>

// Each preamble's readers judge a reply of any bytes, whole and as every shorter
// receive would have brought it, and the greeting matcher reads the same bytes
// as a first receive; all of them read only within the reply (AddressSanitizer
// sees any read beyond). PREAMBLE_PROTOCOL names the row of this target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Preamble* const protocol = PreambleNamed(PREAMBLE_PROTOCOL);
    if (!protocol)
        std::abort();
    const std::span<const uint8_t> reply(data, size);
    for (const PreambleStep& step : protocol->steps) {
        if (!step.read)
            continue;
        // A reader that has judged a shorter reply is not asked again.
        for (size_t length = 1; length <= size; ++length) {
            if (step.read(reply.first(length)) != ReplyVerdict::NeedMore)
                break;
        }
    }
    const GreetingMatch match = MatchGreeting(reply);
    if ((match.kind == GreetingMatch::Greeting) != (match.protocol != nullptr))
        std::abort();
    return 0;
}
