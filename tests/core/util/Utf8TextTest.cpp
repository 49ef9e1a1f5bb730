/*
 * Tests three byte-level UTF-8 helpers through tables. ValidUtf8 keeps well-formed sequences and
 * swaps each bad byte for the replacement sequence. CutUtf8 shortens text to a byte limit without
 * splitting a character. CountUtf8Characters counts sequences rather than bytes.
 */
#include "util/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(ValidUtf8, KeepsWellFormedTextAndReplacesEachBadByte)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* label;
        std::string input;
        std::string expected;
    };
    // Each rejected byte gets its own replacement. The overlong three byte row has three bytes and
    // so three replacements, and both bytes of the cut short row are replaced even though they
    // began one character.
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "host.example.test", "host.example.test"},
        {"two, three and four byte forms", "\xC3\xBC \xE2\x9C\x93 \xF0\x9F\x94\x92", "\xC3\xBC \xE2\x9C\x93 \xF0\x9F\x94\x92"},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"embedded zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"lone continuation byte", "a\x80z", "a" + replacement + "z"},
        {"lead byte at the end", "ab\xC3", "ab" + replacement},
        {"three byte form cut short", "\xE2\x9C", replacement + replacement},
        {"overlong slash", "\xC0\xAF", replacement + replacement},
        {"overlong three byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"above U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"bytes never used", "\xFE\xFF", replacement + replacement},
        {"Latin-1 text", "caf\xE9!", "caf" + replacement + "!"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // The embedded zero row only passes if ValidUtf8 handles length by the string's size, not
        // by the first zero byte.
        EXPECT_EQ(ValidUtf8(testCase.input), testCase.expected);
    }
}

TEST(CutUtf8, CutsAtTheLimitOrBeforeTheCharacterItWouldSplit)
{
    struct Case {
        const char* label;
        std::string input;
        size_t limit;
        std::string expected;
    };
    // Worked case for the four byte row: the character occupies bytes 2 to 5, and limit 5 keeps
    // only bytes 0 to 4. The cut falls back to byte 2 and leaves ab.
    const Case cases[] = {
        {"shorter than the limit", "abc", 5, "abc"},
        {"as long as the limit", "abc", 3, "abc"},
        {"ASCII cut", "abcdef", 4, "abcd"},
        {"cut between characters", "a\xC3\xBC" "b", 3, "a\xC3\xBC"},
        {"two byte form straddles the limit", "a\xC3\xBC", 2, "a"},
        {"four byte form straddles the limit", "ab\xF0\x9F\x94\x92", 5, "ab"},
        {"limit zero", "abc", 0, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(CutUtf8(testCase.input, testCase.limit), testCase.expected);
    }
}

TEST(CountUtf8Characters, CountsEachSequenceOnce)
{
    EXPECT_EQ(CountUtf8Characters(""), 0u);
    EXPECT_EQ(CountUtf8Characters("abc"), 3u);
    // Two, three and four byte sequences plus two spaces make eleven bytes but five characters.
    EXPECT_EQ(CountUtf8Characters("\xC3\xBC \xE2\x9C\x93 \xF0\x9F\x94\x92"), 5u);
}

} // namespace
