#pragma once

#include "framework/util/color.h"
#include "framework/util/rect.h"

#include <string>
#include <string_view>

// Texts to values and back, the same in every locale.
namespace stdext {

/// True when the whole text is one T; white space may lead but not trail. Defined for the integer types of
/// 16 bits and more, float, double, Point, PointF, Size, Rect ("x y width height") and Color. Only the
/// colour reader can raise (see Color::read).
template<class T>
bool try_cast(std::string_view text, T& out);

template<>
bool try_cast(std::string_view text, Color& out);

[[noreturn]] void throw_cast_exception();

/// Raises cast_exception where try_cast is false.
template<class T>
T cast(std::string_view text)
{
    T value{};
    if (!try_cast(text, value))
        throw_cast_exception();
    return value;
}

template<class T>
T cast_or_default(std::string_view text, T fallback = T{})
{
    T value{};
    return try_cast(text, value) ? value : fallback;
}

/// Only digits after an optional "-"; saturates. The empty text and a lone "-" are 0.
bool parse_int(std::string_view text, int& out);

/// Like parse_int, with at most one "." that is neither first nor last.
bool parse_double(std::string_view text, double& out);

/// The number that the text starts with, as strtod reads it in the "C" locale; 0 when there is none.
double leading_double(std::string_view text);

/// Lenient: skips whatever is no digit, sign or point ("12.5px" is 13), rounds half away from zero, saturates.
int64_t to_int_rounded(std::string_view text);

/// The leading hexadecimal digits. Raises string_error when there are none or they pass 64 bits.
uint64_t hex_to_number(std::string_view text);

/// "x y"
std::string to_string(Point point);
/// "width height"
std::string to_string(Size size);
/// "x y width height"
std::string to_string(const Rect& rect);
/// "#rrggbbaa"
std::string to_string(Color color);

} // namespace stdext
