#include "results/CellText.h"

#include <cctype>

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool IsWhiteSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string ReadCellText(const ResultTable& table, int row, int column, std::size_t limit)
{
    std::string text = table.Cell(row, column);
    if (text.size() > limit) {
        std::size_t cut = limit;
        while (cut > 0 && IsContinuationByte(text[cut]))
            --cut;
        text.resize(cut);
    }
    return text;
}

std::size_t TrimmedCellLength(const ResultTable& table, int row, int column)
{
    const std::string text = table.Cell(row, column);
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    // Cells are UTF-8: a character is every byte that does not continue the one before.
    std::size_t characters = 0;
    for (std::size_t at = begin; at < end; ++at) {
        if (!IsContinuationByte(text[at]))
            ++characters;
    }
    return characters;
}
