/*
 * Repairs and measures UTF-8 text byte by byte. ValidUtf8 copies each well-formed sequence and
 * puts U+FFFD in place of every byte that starts none. CutUtf8 shortens text at a character
 * boundary, and CountUtf8Characters counts the bytes that are not continuation bytes.
 */
#include "util/Utf8Text.h"

namespace {

const std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence at text[at], 0 when there is none. The
// second byte's range excludes overlong forms, surrogates and code points
// above U+10FFFF.
size_t SequenceLength(std::string_view text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms, and bytes from F5 up, as well as lone
    // continuation bytes, start no sequence, so all of them fall to the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected, which also keeps the reads below in
    // range.
    if (text.size() - at < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    }
    return length;
}

} // namespace

std::string ValidUtf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = SequenceLength(text, at);
        // Only one byte is skipped at a time. So a truncated "\xE2\x82" at the end gives two
        // U+FFFD of three bytes each, and the output can grow past the reserved size.
        if (length == 0) {
            result += ReplacementCharacter;
            ++at;
        } else {
            result += text.substr(at, length);
            at += length;
        }
    }
    return result;
}

std::string CutUtf8(std::string_view text, size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    size_t cut = limit;
    // text[limit] exists because text is longer than limit. Backing up over continuation bytes
    // drops a split character: "é" (C3 A9) with limit 1 gives an empty text.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return std::string(text.substr(0, cut));
}

size_t CountUtf8Characters(std::string_view text)
{
    size_t characters = 0;
    for (char c : text) {
        if (!IsContinuation(static_cast<unsigned char>(c)))
            ++characters;
    }
    return characters;
}
