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

/// Each run of white space becomes one blank, and none is left at either end; a blank before and after the words when
/// asked. Built in one string of the text's size, as each text of a page comes through here once.
std::string collapse(std::string_view text, bool keepLineFeeds, bool leadingBlank, bool trailingBlank)
{
    std::string result;
    result.reserve(text.size() + 2);
    if (leadingBlank)
        result += ' ';
    const size_t wordsBegin = result.size();
    bool blankPending = false;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (stdext::is_space(c) && !(keepLineFeeds && c == '\n')) {
            blankPending = result.size() > wordsBegin;
            ++at;
            continue;
        }
        if (std::exchange(blankPending, false))
            result += ' ';
        // The rest of a word in one append.
        size_t end = at + 1;
        while (end < text.size() && !stdext::is_space(text[end]))
            ++end;
        result.append(text.substr(at, end - at));
        at = end;
    }
    if (result.size() == wordsBegin)
        return leadingBlank || trailingBlank ? " " : "";
    if (trailingBlank)
        result += ' ';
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

    return collapse(text, keepsLineFeeds, leadingBlank, trailingBlank);
}
