#include "framework/html/dom/text_scanner.h"

#include <array>
#include <cctype>
#include <charconv>

std::string_view TextScanner::takeByteOrString()
{
    if (!atQuote())
        return take();
    const std::string_view mark = m_rest;
    const std::string_view quote = take();
    while (!atEnd() && !accept(quote))
        take(peek() == '\\' ? 2 : 1);
    return since(mark);
}

std::string_view TextScanner::takeBracketed(char open, char close)
{
    take();
    const std::string_view mark = m_rest;
    for (size_t depth = 1; !atEnd(); takeByteOrString()) {
        if (peek() == open)
            ++depth;
        else if (peek() == close && --depth == 0)
            break;
    }
    const std::string_view inside = since(mark);
    take();
    return inside;
}

std::string_view TextScanner::takeUntilTopLevel(char separator)
{
    // Every byte of every value passes here, so the brackets are told apart without a search.
    std::array<ptrdiff_t, 3> depths{};
    const auto count = [&](char c) {
        switch (c) {
        case '(': ++depths[0]; break;
        case ')': --depths[0]; break;
        case '[': ++depths[1]; break;
        case ']': --depths[1]; break;
        case '{': ++depths[2]; break;
        case '}': --depths[2]; break;
        default: break;
        }
    };
    const std::string_view mark = m_rest;
    for (; !atEnd() && (peek() != separator || depths != decltype(depths){}); takeByteOrString())
        count(peek());
    return since(mark);
}

std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> leadingInteger(std::string_view text, int base)
{
    text = stdext::ltrimmed(text);
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    std::string unprefixed;
    if (base == 16) {
        // A hexadecimal number may carry "0x" after its sign, as the C library's conversion reads one.
        const size_t sign = text.starts_with('-') ? 1 : 0;
        const std::string_view digits = text.substr(sign);
        if ((digits.starts_with("0x") || digits.starts_with("0X")) && digits.size() > 2 &&
            std::isxdigit(static_cast<unsigned char>(digits[2])) != 0) {
            unprefixed = std::string(text.substr(0, sign)) + std::string(digits.substr(2));
            text = unprefixed;
        }
    }
    int value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec != std::errc())
        return std::nullopt;
    return value;
}
