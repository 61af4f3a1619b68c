#include "framework/ui/text/white_space.h"

#include "framework/ui/style/keywords.h"
#include "framework/util/strings.h"

namespace {

constexpr Keyword<WhiteSpaceRule> rules[] = {
    {"nowrap", {.wraps = false}},
    {"pre", {.wraps = false, .collapses = false, .keepsLineFeeds = true}},
    {"pre-wrap", {.collapses = false, .keepsLineFeeds = true}},
    {"pre-line", {.keepsLineFeeds = true}},
};

std::string_view withoutLeadingLineBreak(std::string_view text)
{
    if (text.starts_with("\r\n"))
        return text.substr(2);
    return text.substr(text.starts_with('\n') ? 1 : 0);
}

/// Each run of white space becomes one blank, and none is left at either end.
std::string collapse(std::string_view text, bool keepLineFeeds)
{
    std::string result;
    bool blankPending = false;
    for (const char c : text) {
        if (stdext::is_space(c) && !(keepLineFeeds && c == '\n')) {
            blankPending = !result.empty();
            continue;
        }
        if (std::exchange(blankPending, false))
            result += ' ';
        result += c;
    }
    return result;
}

} // namespace

WhiteSpaceRule WhiteSpaceRule::fromKeyword(std::string_view keyword)
{
    return findKeyword(rules, keyword).value_or(WhiteSpaceRule());
}

std::string WhiteSpaceRule::apply(std::string_view text, bool inlineBefore, bool inlineAfter) const
{
    const bool leadingBlank = inlineBefore && !text.empty() && stdext::is_space(text.front());
    const bool trailingBlank = inlineAfter && !text.empty() && stdext::is_space(text.back());
    if (keepsLineFeeds)
        text = withoutLeadingLineBreak(text);
    if (!collapses)
        return std::string(text);

    const std::string words = collapse(text, keepsLineFeeds);
    if (words.empty())
        return leadingBlank || trailingBlank ? " " : "";
    return (leadingBlank ? " " : "") + words + (trailingBlank ? " " : "");
}
