/*
 * Converts text between Latin-1, UTF-8 and UTF-16 and decodes base64. Malformed Unicode raises
 * from the utf8 library unless is_valid_utf8 is asked first, as try_utf8_to_latin1 and
 * utf8_to_utf16 do.
 */
#include "framework/util/encoding.h"

#include <absl/strings/escaping.h>
#include <utf8.h>

#include <iterator>

namespace stdext {

std::string latin1_to_utf8(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // Unsigned, so that byte 0xE9 is code point 233 and not a negative number.
    for (const unsigned char byte : text)
        utf8::append(byte, std::back_inserter(result));
    return result;
}

std::string utf8_to_latin1(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const auto* next = text.begin(); next != text.end();) {
        // Moves next past the whole sequence, so the loop has no step of its own.
        const uint32_t code = utf8::next(next, text.end());
        if (code == '\t' || code == '\n' || code == '\r' || (code >= 32 && code < 128) || (code >= 160 && code < 256))
            result += static_cast<char>(code);
    }
    return result;
}

std::optional<std::string> try_utf8_to_latin1(std::string_view text)
{
    if (!is_valid_utf8(text))
        return std::nullopt;
    return utf8_to_latin1(text);
}

std::u16string utf8_to_utf16(std::string_view text)
{
    std::u16string result;
    if (is_valid_utf8(text))
        utf8::utf8to16(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

std::string utf16_to_utf8(std::u16string_view text)
{
    std::string result;
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(result));
    return result;
}

bool is_valid_utf8(std::string_view text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::optional<std::string> decode_base64(std::string_view text)
{
    std::string bytes;
    // Abseil's view type may differ from std::string_view, hence the pointer and size.
    if (!absl::Base64Unescape({text.data(), text.size()}, &bytes))
        return std::nullopt;
    return bytes;
}

} // namespace stdext
