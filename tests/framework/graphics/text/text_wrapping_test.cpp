/*
 * Checks where text is broken to fit a width, which hyphens are shown, and that colour runs follow
 * their characters through the changes. The test font draws one glyph of 10 pixels for each byte,
 * so widths are given in glyphs, and a UTF-8 sequence is as wide as its number of bytes.
 */
#include "support/graphics/test_font.h"

#include <gtest/gtest.h>

namespace {

using Hyphens = TextWrapOptions::Hyphens;
using OverflowWrap = TextWrapOptions::OverflowWrap;

// The UTF-8 forms. The cases below also use the single Latin-1 byte AD, which has to work as a
// soft hyphen too.
const std::string softHyphen = "\xC2\xAD";
const std::string zeroWidthSpace = "\xE2\x80\x8B";
const std::string cjk = "\xE4\xB8\x80";

TEST(TextWrapping, BreaksLinesByTheRules)
{
    // Even with these options a word that is too long gets cut, but without a hyphen.
    const TextWrapOptions strict{.overflowWrap = OverflowWrap::Normal, .hyphens = Hyphens::Auto};
    // Some literals are split because a hex escape takes in all the hex digits that follow:
    // "\xADbb" would be read as one escape. In "a space needs room", "aaa bbb" fills the 7 glyphs
    // but its space would be the eighth, so the break comes earlier; "ccc ddd" ends the text and
    // fits.
    const struct {
        const char* rule;
        std::string text;
        int glyphs;
        std::string expected;
        TextWrapOptions options;
    } cases[] = {
        {"no width, no change", "aaa\tbbb", 0, "aaa\tbbb"},
        {"a space stays at the end of its line", "aaa bbb", 5, "aaa \nbbb"},
        {"a space needs room", "aaa bbb ccc ddd", 7, "aaa \nbbb \nccc ddd"},
        {"a tab becomes a space", "aa\tbb", 4, "aa \nbb"},
        {"a hyphen allows a break", "aa-bb", 4, "aa-\nbb"},
        {"a line feed starts afresh", "a b\nccccc", 4, "a b\ncccc\nc"},
        {"a forced break is hyphenated", "aaaaa", 3, "aaa-\naa", {.hyphens = Hyphens::Auto}},
        {"a plain new line is not", "aaaaa", 3, "aaa\naa", strict},
        {"break-all forces",
         "aaaaa",
         3,
         "aaa-\naa",
         {TextWrapOptions::WordBreak::BreakAll, OverflowWrap::Normal, Hyphens::Auto}},
        {"CJK forces", cjk + cjk, 4, cjk + "-\n" + cjk, strict},
        {"a soft hyphen shows at a break only", "a" + softHyphen + "bb" + softHyphen + "cc", 4, "abb-\ncc"},
        {"without hyphens it only breaks",
         "aa\xAD"
         "bb",
         3,
         "aa\nbb",
         {.hyphens = Hyphens::None}},
        {"switched off it is a letter",
         "aa\xAD"
         "bb",
         4,
         "aa\xAD"
         "b\nb",
         {.softHyphen = false}},
        {"a zero-width space vanishes", "aa" + zeroWidthSpace + "bb", 3, "aa\nbb"},
        {"a no-break space joins",
         "a b\xA0"
         "cc",
         5,
         "a \nb\xA0"
         "cc"},
        {"a sequence is never split", "aa\xC3\xA9", 3, "aa\n\xC3\xA9"},
        {"a cut sequence is one byte", "aa\xC3", 3, "aa\xC3"},
        {"a Latin-1 letter hides no space", "caf\xE9 ab", 6, "caf\xE9 \nab"},
        {"nor a line feed", "a\xE9\nbbb", 3, "a\xE9\nbbb"},
        {"nor passes for a soft hyphen", "\xC2m\xE0\x82\xAD", 9, "\xC2m\xE0\x82"},
    };
    const auto font = makeTestFont("font");
    for (const auto& c : cases)
        EXPECT_EQ(font->wrapText(c.text, c.glyphs * 10, c.options), c.expected) << c.rule;
}

TEST(TextWrapping, SpacingCountsAfterTheLastGlyph)
{
    const auto font = makeTestFont("font", 10, 12, {1, 0});
    // Wrapping counts 3 x (10 + 1) = 33, one more than the 32 that measuring the same text gives.
    EXPECT_EQ(font->wrapText("abc", 33), "abc");
    EXPECT_EQ(font->wrapText("abc", 32), "ab\nc");
}

TEST(TextWrapping, ColoursStayWithTheirGlyphs)
{
    // A run starts at every capital.
    const std::string texts[] = {"Aa bB cCc ddD", "Aa" + softHyphen + "bBb" + zeroWidthSpace + "cC" + softHyphen + "dD",
                                 "AaaaaBbbbbbC\nDd", "a" + softHyphen + "Bb"};
    const auto font = makeTestFont("font");
    for (const std::string& text : texts) {
        TextColorList colors;
        std::string capitals;
        for (int i = 0; i < std::ssize(text); ++i) {
            if (text[i] >= 'A' && text[i] <= 'Z') {
                colors.emplace_back(i, Color::red);
                capitals += text[i];
            }
        }

        // The run positions are rewritten in place as bytes are dropped or inserted. In the last
        // text B moves from index 3 to 1, since the two bytes of the unused soft hyphen vanish.
        const std::string wrapped = font->wrapText(text, 40, {.hyphens = Hyphens::Auto}, &colors);
        std::string runStarts;
        for (const auto& [position, color] : colors)
            runStarts += wrapped.at(position);
        // Each run has to start at its own capital in the wrapped text, in the old order.
        EXPECT_EQ(runStarts, capitals) << wrapped;
    }
}

} // namespace
