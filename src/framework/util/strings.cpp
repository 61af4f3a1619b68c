/*
 * Edits, compares, cuts and joins byte strings, keeping no state between calls. The in-place trims
 * take their lengths from the view versions, and the copying case functions run the in-place ones
 * on a copy. Splitting either drops empty pieces and returns copies, or keeps them and returns
 * views that live no longer than the caller's text.
 */
#include "framework/util/strings.h"

#include "framework/util/exception.h"

#include <algorithm>

namespace stdext {

void tolower(std::string& text)
{
    std::ranges::transform(text, text.begin(), to_lower);
}

void toupper(std::string& text)
{
    std::ranges::transform(text, text.begin(), to_upper);
}

void ltrim(std::string& text)
{
    // The view loses bytes only at the front, so the difference in length is the count to erase:
    // two spaces before "ab" give 4 - 2 = 2.
    text.erase(0, text.size() - ltrimmed(text).size());
}

void rtrim(std::string& text)
{
    text.resize(rtrimmed(text).size());
}

void trim(std::string& text)
{
    // Cutting the end first leaves fewer bytes for ltrim to move.
    rtrim(text);
    ltrim(text);
}

void erase_whitespace(std::string& text)
{
    std::erase_if(text, is_space);
}

void replace_all(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search counts as no hit; it would match at every position without moving `done`,
    // and the loop would not end.
    size_t hit = search.empty() ? std::string::npos : text.find(search);
    if (hit == std::string::npos)
        return;

    std::string result;
    size_t done = 0;
    // With "aa" replaced by "b", "aaa" gives a hit at 0 and `done` 2, then no further hit; the
    // tail "a" makes it "ba".
    for (; hit != std::string::npos; hit = text.find(search, done)) {
        result.append(text, done, hit - done).append(replacement);
        done = hit + search.size();
    }
    result.append(text, done);
    // The text is unchanged up to here, so both arguments may be views into it.
    text = std::move(result);
}

std::string lowercase(std::string_view text)
{
    std::string result(text);
    tolower(result);
    return result;
}

std::string uppercase(std::string_view text)
{
    std::string result(text);
    toupper(result);
    return result;
}

std::string_view ltrimmed(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view rtrimmed(std::string_view text)
{
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    return ltrimmed(rtrimmed(text));
}

bool equals_ignore_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, to_lower, to_lower);
}

bool contains(std::string_view text, std::string_view part)
{
    // An empty part is contained in every text, even an empty one.
    return text.find(part) != std::string_view::npos;
}

std::vector<std::string> split(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    size_t start = text.find_first_not_of(separators);
    while (start != std::string_view::npos) {
        const size_t end = text.find_first_of(separators, start);
        pieces.emplace_back(text.substr(start, end - start));
        // After the last piece `end` is npos: substr has cut its length to what is left, and this
        // search gives npos too, which ends the loop.
        start = text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::vector<std::string_view> split_all(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // The rest is a piece even when empty: "a," gives "a" and "", and an empty text gives one
    // empty piece.
    pieces.push_back(text);
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string result;
    for (const std::string& piece : pieces) {
        // Compares addresses, not contents, so a later piece equal to the first still gets its
        // separator.
        if (&piece != &pieces.front())
            result += separator;
        result += piece;
    }
    return result;
}

std::string to_hex(std::string_view bytes)
{
    constexpr std::string_view digits = "0123456789abcdef";
    std::string result;
    result.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would index outside the digits. Byte 175 gives 10 and 15,
    // so "af".
    for (const unsigned char byte : bytes) {
        result += digits[byte / 16];
        result += digits[byte % 16];
    }
    return result;
}

std::string resolve_path(std::string_view file, std::string_view source)
{
    if (file.starts_with('/'))
        return std::string(file);
    const size_t slash = source.rfind('/');
    if (slash == std::string_view::npos)
        throw string_error("Invalid source path '{}' for file '{}'", source, file);
    // Keeps the slash: "a.png" named in "/ui/main" becomes "/ui/a.png". Dots in the path are not
    // resolved.
    return std::string(source.substr(0, slash + 1)).append(file);
}

} // namespace stdext
