#pragma once

#include <string>
#include <string_view>

// What the parser and the emitter must agree on.
namespace qvml {

inline constexpr size_t indentWidth = 2;
inline constexpr std::string_view nullValue = "~";
inline constexpr char listItemMark = '-';
/// A value whose text begins with it names a variable and is replaced by the variable's value.
inline constexpr char referenceMark = '$';

// The markers of a block text, by what becomes of its final line feeds.
inline constexpr std::string_view blockKeepingOne = "|";
inline constexpr std::string_view blockKeepingNone = "|-";
inline constexpr std::string_view blockKeepingAll = "|+";

constexpr bool isBlockMarker(std::string_view value)
{
    return value == blockKeepingOne || value == blockKeepingNone || value == blockKeepingAll;
}

constexpr bool isInlineList(std::string_view value)
{
    return value.starts_with('[') && value.ends_with(']');
}

/// A whole line, trimmed, that is skipped.
constexpr bool isComment(std::string_view line)
{
    return line.starts_with("//") || line.starts_with('#');
}

/// A line that begins with a URL has its tag split off by a colon and a blank, so that the URL's own colons stay.
constexpr bool isUrlLine(std::string_view line)
{
    return line.starts_with("http://") || line.starts_with("https://");
}

constexpr bool isQuoted(std::string_view value)
{
    return value.starts_with('"') && value.ends_with('"');
}

/// The text that a raw value stands for: one in double quotes loses them and has its escapes replaced.
std::string textOf(std::string_view rawValue);

} // namespace qvml
