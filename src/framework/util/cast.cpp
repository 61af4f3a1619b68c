/*
 * Turns text into numbers, geometry and colours, and the last two back into text. try_cast mostly
 * reads through a stream in the classic locale, with an extract overload for each shape, and
 * reports failure as false. The parse functions check the characters first and then hand over to
 * the lenient readers, parse_int to to_int_rounded and parse_double to leading_double.
 */
#include "framework/util/cast.h"

#include "framework/util/exception.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <sstream>

namespace {

template<class T>
void extract(std::istream& in, T& value)
{
    in >> value;
}

template<class T>
void extract(std::istream& in, TPoint<T>& point)
{
    in >> point.x >> point.y;
}

void extract(std::istream& in, Size& size)
{
    Point sides;
    extract(in, sides);
    size = {sides.x, sides.y};
}

// The four numbers are a position and a size, not two corners: "1 2 3 4" has its inclusive right
// edge at 3 and its bottom edge at 5.
void extract(std::istream& in, Rect& rect)
{
    Point position;
    Size size;
    extract(in, position);
    extract(in, size);
    rect = {position, size};
}

std::string_view withoutMinus(std::string_view text)
{
    return text.substr(text.starts_with('-') ? 1 : 0);
}

} // namespace

namespace stdext {

template<class T>
bool try_cast(std::string_view text, T& out)
{
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    extract(in, out);
    // Reading the last number up to the end of the text sets eof, so "12" passes while "12 " and
    // "12px" stop early and fail. By then out may already be changed.
    return !in.fail() && in.eof();
}

template<>
bool try_cast(std::string_view text, Color& out)
{
    return out.read(text);
}

// The template body is visible only here, so a type missing from this list fails at link time.
template bool try_cast(std::string_view, short&);
template bool try_cast(std::string_view, unsigned short&);
template bool try_cast(std::string_view, int&);
template bool try_cast(std::string_view, unsigned&);
template bool try_cast(std::string_view, long&);
template bool try_cast(std::string_view, unsigned long&);
template bool try_cast(std::string_view, long long&);
template bool try_cast(std::string_view, unsigned long long&);
template bool try_cast(std::string_view, float&);
template bool try_cast(std::string_view, double&);
template bool try_cast(std::string_view, Point&);
template bool try_cast(std::string_view, PointF&);
template bool try_cast(std::string_view, Size&);
template bool try_cast(std::string_view, Rect&);

void throw_cast_exception()
{
    throw cast_exception("failed to cast value");
}

bool parse_int(std::string_view text, int& out)
{
    if (!std::ranges::all_of(withoutMinus(text), is_digit))
        return false;
    out = saturate_cast<int>(to_int_rounded(text));
    return true;
}

bool parse_double(std::string_view text, double& out)
{
    const std::string_view digits = withoutMinus(text);
    const auto others = std::ranges::count_if(digits, [](char c) { return !is_digit(c); });
    // With one other character at most, equal counts mean that it is a point: "1.5" passes, "1e5"
    // does not.
    if (others > 1 || others != std::ranges::count(digits, '.') || text.starts_with('.') || text.ends_with('.'))
        return false;
    out = leading_double(text);
    return true;
}

double leading_double(std::string_view text)
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
    // The copy supplies the terminating null that strtod_l needs and a view may lack.
    return strtod_l(std::string(text).c_str(), nullptr, classic);
}

int64_t to_int_rounded(std::string_view text)
{
    constexpr int64_t limit = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    bool negative = false;
    bool inFraction = false;
    bool seenDigit = false;
    for (const char c : text) {
        if (c == '-' && !seenDigit)
            negative = true;
        else if (c == '.')
            inFraction = true;
        if (!is_digit(c))
            continue;

        const int digit = c - '0';
        if (inFraction) {
            // Only the first digit after the point decides: "-2.5" goes from 2 to 3 and is negated
            // at the end, while "2.49" stays 2.
            if (digit >= 5 && value < limit)
                ++value;
            break;
        }
        seenDigit = true;
        // Tests before multiplying, so the product cannot overflow; once at the limit, value stays
        // there.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

uint64_t hex_to_number(std::string_view text)
{
    uint64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, 16).ec != std::errc())
        throw string_error("Invalid hexadecimal input");
    return value;
}

std::string to_string(Point point)
{
    return fmt::format("{} {}", point.x, point.y);
}

std::string to_string(Size size)
{
    return to_string(size.toPoint());
}

std::string to_string(const Rect& rect)
{
    return fmt::format("{} {} {} {}", rect.x(), rect.y(), rect.width(), rect.height());
}

std::string to_string(Color color)
{
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", color.r(), color.g(), color.b(), color.a());
}

} // namespace stdext
