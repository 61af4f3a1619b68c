#pragma once

#include <string>
#include <string_view>
#include <vector>

// Letter case and white space are ASCII's, whatever the locale.
namespace stdext {

inline constexpr std::string_view whitespace = " \t\n\v\f\r";

constexpr bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool is_alpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr char to_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char to_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// In place.
void tolower(std::string& text);
void toupper(std::string& text);
void ltrim(std::string& text);
void rtrim(std::string& text);
void trim(std::string& text);
void erase_whitespace(std::string& text);

/// One pass from left to right; what was put in is not searched again.
void replace_all(std::string& text, std::string_view search, std::string_view replacement);

std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

// These give views into the argument.
std::string_view ltrimmed(std::string_view text);
std::string_view rtrimmed(std::string_view text);
std::string_view trimmed(std::string_view text);

bool equals_ignore_case(std::string_view a, std::string_view b);
bool contains(std::string_view text, std::string_view part);

/// The non-empty pieces between any of the separator characters.
std::vector<std::string> split(std::string_view text, std::string_view separators = " ");

/// Every piece, empty ones included, as views into the text: n separators give n + 1 pieces.
std::vector<std::string_view> split_all(std::string_view text, char separator);

std::string join(const std::vector<std::string>& pieces, std::string_view separator);

/// Two lower-case hexadecimal digits for each byte.
std::string to_hex(std::string_view bytes);

/// Resolves a name found in the file `source` against that file's directory; a name that starts with "/" is
/// kept. Raises string_error when the source has no directory.
std::string resolve_path(std::string_view file, std::string_view source);

} // namespace stdext
