#include "main/TargetField.h"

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
    std::vector<TargetBlock> blocks;
    for (const std::string& target : texts) {
        std::string refusal;
        std::optional<TargetBlock> block = ReadTargetText(target, defaults, refusal);
        if (!block) {
            // A single target keeps the message alone, as the one host of old did.
            message = texts.size() == 1 ? refusal : "\"" + target + "\": " + refusal;
            return std::nullopt;
        }
        blocks.push_back(std::move(*block));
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
