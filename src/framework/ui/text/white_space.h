#pragma once

#include <string>
#include <string_view>

/// What a value of the CSS property "white-space" does to a text.
struct WhiteSpaceRule {
    bool wraps = true;
    bool collapses = true;
    bool keepsLineFeeds = false;

    /// An unknown value reads as "normal".
    static WhiteSpaceRule fromKeyword(std::string_view keyword);

    /// White space at an end that touches inline content survives the collapsing as one blank.
    std::string apply(std::string_view text, bool inlineBefore, bool inlineAfter) const;
};
