#pragma once

#include <string>
#include <string_view>

// What the parser and the emitter must agree on.
namespace qvml {

inline constexpr size_t indentWidth = 2;
inline constexpr std::string_view nullValue = "~";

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

constexpr bool isQuoted(std::string_view value)
{
    return value.starts_with('"') && value.ends_with('"');
}

/// The text that a raw value stands for: one in double quotes loses them and has its escapes replaced.
std::string textOf(std::string_view rawValue);

} // namespace qvml
