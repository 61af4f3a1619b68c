#include "framework/html/dom/text_scanner.h"

#include <array>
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
    constexpr std::string_view brackets = "()[]{}";
    using Depths = std::array<ptrdiff_t, brackets.size() / 2>;
    const std::string_view mark = m_rest;
    for (Depths depths{}; !atEnd() && (peek() != separator || depths != Depths{}); takeByteOrString()) {
        if (const size_t bracket = brackets.find(peek()); bracket != std::string_view::npos)
            depths[bracket / 2] += bracket % 2 == 0 ? 1 : -1;
    }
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
    int value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec != std::errc())
        return std::nullopt;
    return value;
}
