/*
 * Reads a colour from text. Color::read picks one of three notations by how the text begins:
 * hexadecimal after "#", a function such as rgb(), or else a name. A reader that recognises its
 * notation stores the colour first and then reports whether that used up the text, so a result of
 * false can come with a changed colour.
 */
#include "framework/util/color.h"

#include "framework/util/cast.h"
#include "framework/util/color_names.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// The next double above 2.55, so that 50% rounds up to 128.
constexpr double bytesPerPercent = 2.5500000000000003;

/// The text up to its first white space.
std::string_view firstWord(std::string_view text)
{
    return text.substr(0, text.find_first_of(stdext::whitespace));
}

uint8_t roundToByte(double value)
{
    return stdext::saturate_cast<uint8_t>(std::round(value));
}

uint8_t readChannel(std::string_view piece)
{
    if (piece.ends_with('%'))
        return roundToByte(stdext::leading_double(piece) * bytesPerPercent);

    // from_chars takes no plus sign, so one is dropped here; "+-5" keeps its plus and is refused
    // as malformed.
    if (piece.starts_with('+') && !piece.starts_with("+-"))
        piece.remove_prefix(1);
    int value = 0;
    const std::errc error = std::from_chars(piece.data(), piece.data() + piece.size(), value).ec;
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("stoi argument out of range");
    if (error != std::errc())
        throw std::invalid_argument("invalid stoi argument");
    // Clamps, so "300" is 255 and "-5" is 0.
    return stdext::saturate_cast<uint8_t>(value);
}

/// A whole number is a byte, so "1" is nearly transparent and "1.0" opaque.
uint8_t readAlpha(std::string_view piece)
{
    // A point or an exponent marks a fraction of 1: "0.5" gives 127.5, rounded to 128.
    if (!piece.ends_with('%') && piece.find_first_of(".eE") != std::string_view::npos)
        return roundToByte(stdext::leading_double(piece) * 255);
    return readChannel(piece);
}

double readFraction(std::string_view piece)
{
    // A percentage is scaled before the clamp, so "50%" is 0.5 but a bare "50" is 1.
    return std::clamp(stdext::leading_double(piece) * (piece.ends_with('%') ? 0.01 : 1.0), 0.0, 1.0);
}

Color fromHsl(double degrees, double saturation, double lightness)
{
    degrees = std::fmod(degrees, 360);
    // fmod keeps the sign, so a negative angle needs a full turn added: -120 becomes 240.
    const double hue = (degrees < 0 ? degrees + 360 : degrees) / 360;
    // q is the upper level and p the lower one, and the channels move between them. Full
    // saturation at half lightness gives 1 and 0, so hue 0 comes out as pure red.
    const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    const auto level = [p, q](double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 1.0 / 2)
            return q;
        return t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
    };
    return {roundToByte(level(hue + 1.0 / 3) * 255), roundToByte(level(hue) * 255),
            roundToByte(level(hue - 1.0 / 3) * 255)};
}

bool readHexForm(std::string_view text, Color& color)
{
    text = stdext::ltrimmed(text);
    const std::string_view digits = firstWord(text);
    const bool shortForm = digits.size() == 3 || digits.size() == 4;
    if (!shortForm && digits.size() != 6 && digits.size() != 8)
        return false;

    const size_t width = shortForm ? 1 : 2;
    const auto channel = [&](size_t index) {
        // Multiplying by 0x11 repeats a single digit: 8 becomes 0x88.
        const auto value = static_cast<int>(stdext::hex_to_number(digits.substr(index * width, width)));
        return shortForm ? value * 0x11 : value;
    };
    color = Color{channel(0), channel(1), channel(2), digits.size() == 4 * width ? channel(3) : 255};
    return digits.size() == text.size();
}

bool isFunctionalForm(std::string_view text)
{
    return text.starts_with("rgb(") || text.starts_with("rgba(") || text.starts_with("hsl(") ||
           text.starts_with("hsla(");
}

bool readFunctionalForm(std::string_view text, Color& color)
{
    const size_t firstClose = text.find(')');
    if (firstClose == std::string_view::npos)
        return false;

    // A form without blanks swallows the rest of its word.
    const size_t length = std::max(firstWord(text).size(), firstClose + 1);
    std::string form(text.substr(0, length));
    stdext::erase_whitespace(form);

    const size_t open = form.find('(');
    // isFunctionalForm has matched the start, so a letter precedes the bracket.
    const bool hasAlpha = form[open - 1] == 'a';
    const auto pieces = stdext::split_all(std::string_view(form).substr(open + 1, form.rfind(')') - open - 1), ',');
    if (pieces.size() != (hasAlpha ? 4U : 3U))
        return false;

    if (form.starts_with("rgb"))
        color = Color{readChannel(pieces[0]), readChannel(pieces[1]), readChannel(pieces[2])};
    else
        color = fromHsl(stdext::leading_double(pieces[0]), readFraction(pieces[1]), readFraction(pieces[2]));
    // A malformed alpha raises after the other channels are stored, with alpha at 255.
    if (hasAlpha)
        color.setAlpha(readAlpha(pieces[3]));
    return stdext::ltrimmed(text.substr(length)).empty();
}

} // namespace

bool Color::read(std::string_view text)
{
    // Tested before trimming: blanks may precede a function or a name, but not the "#".
    if (text.starts_with('#'))
        return readHexForm(text.substr(1), *this);

    text = stdext::ltrimmed(text);
    if (isFunctionalForm(text))
        return readFunctionalForm(text, *this);

    const std::string_view name = firstWord(text);
    const std::optional<Color> named = findNamedColor(name);
    // An unknown name leaves the colour as it was, which for the text constructor is white.
    if (!named)
        return false;
    *this = *named;
    return name.size() == text.size();
}
