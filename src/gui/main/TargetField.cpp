#include "main/TargetField.h"

#include "scan/TargetLookAhead.h"

namespace {

const char* const Separators = " \t\r\n,;";

std::vector<std::string> SplitTargetTexts(const std::string& text)
{
    std::vector<std::string> texts;
    size_t start = text.find_first_not_of(Separators);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(Separators, start);
        texts.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(Separators, end);
    }
    return texts;
}

}

std::optional<std::vector<TargetBlock>> ReadTargetField(const std::string& text, const TargetDefaults& defaults,
                                                        std::string& message)
{
    const std::vector<std::string> texts = SplitTargetTexts(text);
    if (texts.empty()) {
        message = HostTextErrorMessage(HostTextError::Empty);
        return std::nullopt;
    }
    // The names are looked up together, so the window waits for the slowest
    // lookup rather than for all of them in turn; the texts still count in order.
    TargetLookAhead readings(defaults);
    for (const std::string& target : texts)
        readings.Push(target);
    std::vector<TargetBlock> blocks;
    while (readings.Waiting() > 0) {
        TargetLookAhead::Reading reading = readings.Take();
        if (!reading.block) {
            // A single target keeps the message alone, as the one host of old did.
            message = texts.size() == 1 ? reading.message : "\"" + reading.text + "\": " + reading.message;
            return std::nullopt;
        }
        blocks.push_back(std::move(*reading.block));
    }
    return blocks;
}

uint64_t TargetCount(const std::vector<TargetBlock>& blocks)
{
    uint64_t count = 0;
    for (const TargetBlock& block : blocks)
        count += block.count;
    return count;
}
