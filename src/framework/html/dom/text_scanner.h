#pragma once

#include "framework/util/strings.h"

#include <algorithm>
#include <optional>
#include <string_view>

/// A read position in a text. Nothing it does can pass the end, so a construct that is never closed simply
/// runs to the end of the text.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : m_rest(text) {}

    bool atEnd() const { return m_rest.empty(); }
    /// The next byte, or 0 at the end.
    char peek() const { return atEnd() ? '\0' : m_rest.front(); }
    std::string_view rest() const { return m_rest; }
    /// What was read since `rest()` gave `mark`.
    std::string_view since(std::string_view mark) const { return mark.substr(0, mark.size() - m_rest.size()); }

    std::string_view take(size_t count = 1)
    {
        const std::string_view taken = m_rest.substr(0, count);
        m_rest.remove_prefix(taken.size());
        return taken;
    }

    /// Passes over `expected` if it comes next.
    bool accept(std::string_view expected)
    {
        if (!m_rest.starts_with(expected))
            return false;
        take(expected.size());
        return true;
    }

    template<class Predicate>
    std::string_view takeWhile(Predicate holds)
    {
        return take(std::find_if_not(m_rest.begin(), m_rest.end(), holds) - m_rest.begin());
    }

    /// Stops in front of the first of these bytes.
    std::string_view takeUntilAny(std::string_view stops) { return take(m_rest.find_first_of(stops)); }

    /// Gives the text before `terminator` and passes over both.
    std::string_view takeThrough(std::string_view terminator)
    {
        const std::string_view taken = take(m_rest.find(terminator));
        take(terminator.size());
        return taken;
    }

    bool atQuote() const { return peek() == '"' || peek() == '\''; }

    /// Passes over one byte, or over a whole quoted string with its backslash escapes.
    std::string_view takeByteOrString();

    /// Reads from an opening bracket through its partner and gives what lies between. Quoted strings hide brackets.
    std::string_view takeBracketed(char open, char close);

    /// Stops in front of the first `separator` that is outside quoted strings and with all brackets balanced.
    std::string_view takeUntilTopLevel(char separator);

private:
    std::string_view m_rest;
};

/// Any byte up to the space.
constexpr bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

constexpr bool isIdentifierByte(char c)
{
    return stdext::is_alpha(c) || stdext::is_digit(c) || c == '-' || c == '_';
}

using Names = std::initializer_list<std::string_view>;

inline bool isAmong(std::string_view name, Names names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string_view withoutBlanks(std::string_view text);

/// The signed 32-bit number that the text starts with; whatever follows it is ignored. In base 16 a "0x" may lead.
std::optional<int> leadingInteger(std::string_view text, int base = 10);
