#pragma once

#include "framework/graphics/text/alignment.h"
#include "framework/ui/layout/anchor.h"
#include "framework/ui/widget_state.h"

#include <optional>
#include <string_view>

/// A row of a table that gives each word of a style its meaning.
template<class T>
struct Keyword {
    std::string_view word;
    T value;
};

template<class T, size_t N>
constexpr std::optional<T> findKeyword(const Keyword<T> (&table)[N], std::string_view word)
{
    for (const Keyword<T>& keyword : table) {
        if (keyword.word == word)
            return keyword.value;
    }
    return std::nullopt;
}

/// Trimmed and in lower case.
std::string normalisedWord(std::string_view text);

// These ignore letter case, and none of them reports an unknown word.

/// Ignores all white space. `Fw::AlignNone` for an unknown word.
Fw::AlignmentFlag parseAlignmentKeyword(std::string_view text);
/// `Fw::AlignNone` for "auto" and the empty text, `Fw::AlignTopLeft` for an unknown word.
Fw::AlignmentFlag parsePlacementKeyword(std::string_view text);
/// Ignores all white space. `Fw::AnchorNone` for an unknown word.
Fw::AnchorEdge parseAnchorEdgeKeyword(std::string_view text);
/// `Fw::InvalidState` for an unknown word.
Fw::WidgetState parseWidgetStateKeyword(std::string_view text);
/// `Fw::AutoFocusNone` for an unknown word.
Fw::AutoFocusPolicy parseAutoFocusPolicyKeyword(std::string_view text);

/// The style key that an attribute of an "img" element stands for; any other name is returned as it is.
std::string_view imageAttributeToStyleKey(std::string_view attribute);
