#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stdext {

std::string latin1_to_utf8(std::string_view text);

/// Drops what Latin-1 lacks and control characters other than tab, line feed and carriage return.
/// Malformed input raises a std::exception.
std::string utf8_to_latin1(std::string_view text);
/// As `utf8_to_latin1`, for text from outside the program: nothing for malformed input.
std::optional<std::string> try_utf8_to_latin1(std::string_view text);

/// Malformed input gives the empty text.
std::u16string utf8_to_utf16(std::string_view text);

/// An unpaired surrogate raises a std::exception.
std::string utf16_to_utf8(std::u16string_view text);

bool is_valid_utf8(std::string_view text);

/// Nothing for a text that is not base64.
std::optional<std::string> decode_base64(std::string_view text);

} // namespace stdext
