/*
 * Checks how colours are read from text, built from floats and looked up in a palette. readColor
 * takes a text through stdext::try_cast and back through stdext::to_string, so the tables compare
 * "#rrggbbaa" strings and a refusal shows as "failed". Malformed numbers leave the cast as
 * exceptions instead, so they have a test of their own.
 */
#include "framework/util/cast.h"
#include "framework/util/exception.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

namespace {

std::string readColor(std::string_view text)
{
    Color color;
    return stdext::try_cast(text, color) ? stdext::to_string(color) : "failed";
}

TEST(Color, ReadsEveryTextForm)
{
    // The spelling of alpha decides its scale: "1" is the byte 01, while "1.0" is a fraction and
    // gives ff, and 0.5 gives 80. The case of a name matters too: "gray" is a0a0a0 but "Gray" is
    // 808080.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"#abc", "#aabbccff"},
        {"#abcd", "#aabbccdd"},
        {"#FF000080", "#ff000080"},
        {"# 102030", "#102030ff"},
        {"#1g0000", "#010000ff"},
        {"rgb(255,0,0)", "#ff0000ff"},
        {"  rgb( 1, +2 , 3 )  ", "#010203ff"},
        {"rgb(1,2,3)px", "#010203ff"},
        {"rgb(300,-5,50%)", "#ff0080ff"},
        {"rgba(0,0,0,1)", "#00000001"},
        {"rgba(0,0,0,1.0)", "#000000ff"},
        {"rgba(0,0,0,0.5)", "#00000080"},
        {"rgba(0,0,0,50%)", "#00000080"},
        {"rgba(nan%,1e999%,0,1e999)", "#00ff00ff"},
        {"hsl(120, 100%, 50%)", "#00ff00ff"},
        {"hsl(480,1,0.5)", "#00ff00ff"},
        {"hsl(-120,100%,50%)", "#0000ffff"},
        {"hsl(0,0%,50%)", "#808080ff"},
        {"hsla(210,50%,40%,64)", "#33669940"},
        {"gray", "#a0a0a0ff"},
        {"Gray", "#808080ff"},
        {"darkRed", "#800000ff"},
        {"darkred", "#8b0000ff"},
        {" WHITE", "#ffffffff"},
        {"alpha", "#00000000"},
        {"Transparent", "#00000000"},
        {"aliceblue", "#f0f8ffff"},
        {"rebeccapurple", "#663399ff"},
        {"yellowgreen", "#9acd32ff"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readColor(text), expected) << text;
}

TEST(Color, RefusesWhatIsNotWhollyAColor)
{
    // Trailing text is refused after "rgb(1, 2, 3)" with its inner spaces, though the table above
    // reads "rgb(1,2,3)px".
    for (const char* text : {"", "#", "#12345", "#1234567", " #fff", "#fff ", "red ", "Alpha", "zzz", "rgb(255,0)",
                             "rgba(255,0,0)", "rgb()", "rgb(1,2,3", "rgb(1, 2, 3)px", "RGB(1,2,3)"})
        EXPECT_EQ(readColor(text), "failed") << text;
}

TEST(Color, MalformedNumbersRaise)
{
    // A pair of digits raises when its first character is no digit; "1g" in the table above merely
    // stops after the 1.
    EXPECT_EQ(thrownMessage<stdext::string_error>([] { readColor("#g10000"); }), "Invalid hexadecimal input");
    EXPECT_EQ(thrownMessage<std::invalid_argument>([] { readColor("rgb(1,,3)"); }), "invalid stoi argument");
    EXPECT_EQ(thrownMessage<std::out_of_range>([] { readColor("rgba(0,0,0,9999999999)"); }),
              "stoi argument out of range");
}

TEST(Color, TheTextConstructorIsLenientWhereCastIsNot)
{
    EXPECT_EQ(Color("nothing").packed(), 0xFFFFFFFF);
    // The packed number holds red in its lowest byte and alpha in its highest, so #ff000080
    // becomes 0x800000FF.
    EXPECT_EQ(Color("#ff000080 and more").packed(), 0x800000FF);
    EXPECT_EQ(thrownMessage<stdext::cast_exception>([] { stdext::cast<Color>("nothing"); }), "failed to cast value");
}

TEST(Color, EveryByteSurvivesTheWayToFloatAndBack)
{
    for (int byte = 0; byte <= 255; ++byte) {
        const Color color(byte, 255 - byte, byte / 2, byte);
        EXPECT_EQ(Color::fromFloats(color.rF(), color.gF(), color.bF(), color.aF()), color) << byte;
    }
    // Floats are cut, not rounded: 0.5 * 255 = 127.5 becomes 0x7F, where the text "0.5" gives 80.
    // The alpha left out counts as full.
    EXPECT_EQ(Color::fromFloats(0.5F, 0, 1).packed(), 0xFFFF007F);
}

TEST(Color, PaletteIndexesAreBaseSixDigits)
{
    EXPECT_EQ(Color::from8bit(5), Color(0, 0, 255));
    // The digits 1, 2 and 3 are red, green and blue, each worth 51.
    EXPECT_EQ(Color::from8bit(36 + 2 * 6 + 3), Color(51, 102, 153));
    EXPECT_EQ(Color::from8bit(215, 0.5F), Color(127, 127, 127));
    // Index 0 gives a packed 0, with no alpha, just like the indexes outside the palette.
    for (const int outside : {-1, 0, 216})
        EXPECT_EQ(Color::from8bit(outside).packed(), 0U);
}

} // namespace
