/*
 * Checks the text helpers: number parsers from strict to lenient, splitting and editing of
 * strings, path resolution, and conversion between UTF-8, Latin-1 and UTF-16. Most tests run a
 * table of inputs against expected results and print the input when one fails. Much of what they
 * pin down is how each function fails, since some return false or an empty result and others
 * throw.
 */
#include "framework/util/cast.h"
#include "framework/util/encoding.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using Texts = std::vector<std::string>;

TEST(Numbers, StrictParsersTakePlainDecimalsOnly)
{
    // An empty optional means that the parser refuses the text. An empty text and a lone "-" are
    // accepted as 0, and an integer too large for int is held at its limit.
    const struct {
        std::string_view text;
        std::optional<int> asInt;
        std::optional<double> asDouble;
    } cases[] = {
        {"42", 42, 42},
        {"-42", -42, -42},
        {"", 0, 0},
        {"-", 0, 0},
        {"1.5", {}, 1.5},
        {"-.5", {}, -0.5},
        {".5", {}, {}},
        {"5.", {}, {}},
        {"4-2", {}, {}},
        {"+1", {}, {}},
        {" ", {}, {}},
        {"1.2.3", {}, {}},
        {"1e3", {}, {}},
        {"--1", {}, {}},
        {"4294967296", INT_MAX, 4294967296.0},
        {"-100000000000000000000", INT_MIN, -1e20},
    };
    for (const auto& [text, asInt, asDouble] : cases) {
        // Starting from -1 shows that the parser itself writes the 0 expected for "" and "-".
        int whole = -1;
        double real = -1;
        EXPECT_EQ(stdext::parse_int(text, whole) ? std::optional(whole) : std::nullopt, asInt) << text;
        EXPECT_EQ(stdext::parse_double(text, real) ? std::optional(real) : std::nullopt, asDouble) << text;
    }
    // The cast accepts the leading space that the strict parser refuses, and a failed cast gives
    // 0.
    EXPECT_EQ(stdext::cast_or_default<int>(" 12"), 12);
    EXPECT_EQ(stdext::cast_or_default<int>("12px"), 0);
}

TEST(Numbers, TheLenientReaderSkipsUnitsAndRoundsAwayFromZero)
{
    // Characters that are no digits are passed over, so "1 2" reads as 12 and "3-4" as 34. A minus
    // counts ahead of the first digit, even after the point: ".-5" is -0.5 and rounds to -1.
    // Numbers too large end at INT64_MAX.
    const std::pair<std::string_view, int64_t> cases[] = {
        {"12.5", 13},
        {"-12.5px", -13},
        {"12.49", 12},
        {"1.05", 1},
        {"-.5", -1},
        {".-5", -1},
        {"1 2", 12},
        {"3-4", 34},
        {"abc", 0},
        {"7%", 7},
        {"99999999999999999999.9", INT64_MAX},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stdext::to_int_rounded(text), expected) << text;
}

TEST(Numbers, HexadecimalStopsAtTheFirstOtherCharacter)
{
    EXPECT_EQ(stdext::hex_to_number("Ff"), 255U);
    EXPECT_EQ(stdext::hex_to_number("1g"), 1U);
    // Leading zeros do not count towards the sixteen digits that fit; a 1 followed by sixteen
    // zeros is refused below.
    EXPECT_EQ(stdext::hex_to_number("00ffffffffffffffff"), UINT64_MAX);
    for (const char* text : {"", "g1", "-1", "10000000000000000"})
        EXPECT_THROW(stdext::hex_to_number(text), stdext::string_error) << text;
}

TEST(Strings, SplitSkipsEmptyPiecesAndSplitAllKeepsThem)
{
    EXPECT_EQ(stdext::split(";a;:b;", ";:"), (Texts{"a", "b"}));
    // Without separators the whole text is one piece, while an empty text gives no piece at all.
    EXPECT_EQ(stdext::split("a b", ""), Texts{"a b"});
    EXPECT_EQ(stdext::split("", ";"), Texts{});
    EXPECT_EQ(stdext::split_all(",a,", ','), (std::vector<std::string_view>{"", "a", ""}));
    EXPECT_EQ(stdext::join({"", "a", ""}, ","), ",a,");
}

TEST(Strings, EditsLeaveBytesBeyondAsciiAlone)
{
    // In Latin-1, \xA0 is a space and \xC9 a capital letter. Both must survive, because in UTF-8
    // such bytes are parts of longer characters.
    std::string text = " \t\v\xA0 Ab\xC9\r\n\f";
    stdext::trim(text);
    stdext::tolower(text);
    EXPECT_EQ(text, "\xA0 ab\xC9");

    text = "aaaaa";
    // What has been put in is not searched again: aa, aa, a becomes "aaa", not "a".
    stdext::replace_all(text, "aa", "a");
    // An empty pattern leaves the text as it is.
    stdext::replace_all(text, "", "x");
    EXPECT_EQ(text, "aaa");
}

TEST(Strings, NamesResolveAgainstTheDirectoryOfTheirSource)
{
    // The source is cut after its last slash, which also drops the ":3", and ".." is kept as
    // written.
    EXPECT_EQ(stdext::resolve_path("../font.png", "/data/fonts/sans.qvfont:3"), "/data/fonts/../font.png");
    // An absolute path does not need the source, so a source without a directory does no harm
    // here.
    EXPECT_EQ(stdext::resolve_path("/images/x.png", "plain"), "/images/x.png");
    EXPECT_EQ(thrownMessage<stdext::string_error>([] { stdext::resolve_path("x", "{plain}"); }),
              "Invalid source path '{plain}' for file 'x'");
}

TEST(Encodings, Latin1KeepsOnlyWhatItCanShow)
{
    EXPECT_EQ(stdext::latin1_to_utf8("a\xE9\x80"), "a\xC3\xA9\xC2\x80");
    // The euro sign has no place in Latin-1. The control characters 0x01 and 0x9F are dropped as
    // well, but the tab stays.
    EXPECT_EQ(stdext::utf8_to_latin1("é€\x01\t\xC2\x9F\xC2\xA0"), "\xE9\t\xA0");
    EXPECT_EQ(thrownMessage([] { stdext::utf8_to_latin1("\x80"); }), "Invalid UTF-8");
    // A sequence cut off at the end of the text gives another message than a stray byte.
    EXPECT_EQ(thrownMessage([] { stdext::utf8_to_latin1("\xC3"); }), "Not enough space");
    EXPECT_EQ(stdext::try_utf8_to_latin1("é€\x01\t"), "\xE9\t");
    // The first literal is split because a hexadecimal escape takes in as many digits as follow:
    // "\xFEcd" would be one escape.
    for (const char* malformed : {"ab\xFF\xFE"
                                  "cd",
                                  "ab\xC3", "\xED\xA0\x80"})
        EXPECT_EQ(stdext::try_utf8_to_latin1(malformed), std::nullopt) << malformed;
}

TEST(Encodings, Utf16PairsSurrogatesAndRefusesLoneOnes)
{
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(stdext::utf8_to_utf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(stdext::utf16_to_utf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    // A malformed text gives an empty result without an exception, and the valid "ok" before the
    // bad byte is lost too.
    EXPECT_EQ(stdext::utf8_to_utf16("ok\x80"), u"");
    // The three cases are a high surrogate at the end, one followed by a letter, and a low
    // surrogate that comes first.
    for (const std::u16string& units : {std::u16string{0xD83D}, {0xD83D, 'a'}, {0xDE00, 'a'}})
        EXPECT_EQ(thrownMessage([&] { stdext::utf16_to_utf8(units); }), "Invalid UTF-16");
}

TEST(Encodings, Utf8IsEveryScalarValueInItsShortestFormAndNothingElse)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of the literal, so that the zero byte in "a\0b" does not end
    // the text. Valid and invalid cases meet at the limits: E0 9F BF would be U+07FF, which fits
    // in two bytes, whereas E0 A0 80 is U+0800 and needs three.
    const std::pair<std::string_view, bool> cases[] = {
        {""sv, true},
        {"a\0b"sv, true},
        {"\x7F"sv, true},
        {"\xC2\x80"sv, true},
        {"\xDF\xBF"sv, true},
        {"\xE0\xA0\x80"sv, true},
        {"\xED\x9F\xBF"sv, true}, // the last value before the surrogates
        {"\xEE\x80\x80"sv, true}, // the first after them
        {"\xEF\xBF\xBF"sv, true},
        {"\xF0\x90\x80\x80"sv, true},
        {"\xF0\x9F\x98\x80"sv, true},
        {"\xF4\x8F\xBF\xBF"sv, true}, // the last value of all
        {"\xC0\xAF"sv, false},        // overlong forms of "/"
        {"\xC1\xBF"sv, false},
        {"\xE0\x80\xAF"sv, false},
        {"\xE0\x9F\xBF"sv, false},
        {"\xF0\x80\x80\xAF"sv, false},
        {"\xF0\x8F\xBF\xBF"sv, false},
        {"\xED\xA0\x80"sv, false}, // surrogates, paired or not
        {"\xED\xBF\xBF"sv, false},
        {"\xED\xA0\xBD\xED\xB8\x80"sv, false},
        {"\xF4\x90\x80\x80"sv, false}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80"sv, false},
        {"\xF8\x88\x80\x80\x80"sv, false},
        {"\x80"sv, false},
        {"a\xBF"sv, false},
        {"\xC3"sv, false},
        {"\xE2\x82"sv, false},
        {"\xF0\x9F\x98"sv, false},
        {"\xC3\x61"sv, false}, // a lead byte before "a"
        {"\xE9"sv, false},     // Latin-1
        {"\xFF"sv, false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(stdext::is_valid_utf8(text), valid) << testing::PrintToString(std::string(text));
}

} // namespace
