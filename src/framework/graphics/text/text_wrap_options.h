#pragma once

#include <string>

/// The line-breaking rules of one text, modelled on the style properties of the same names.
struct TextWrapOptions {
    enum class WordBreak { Normal, BreakAll, KeepAll };
    enum class OverflowWrap { Normal, BreakWord, Anywhere };
    enum class Hyphens { None, Manual, Auto };

    WordBreak wordBreak = WordBreak::Normal;
    OverflowWrap overflowWrap = OverflowWrap::BreakWord;
    Hyphens hyphens = Hyphens::Manual;
    bool noBreakSpace = true;   ///< U+00A0 joins its neighbours
    bool softHyphen = true;     ///< U+00AD is a break opportunity
    bool zeroWidthSpace = true; ///< U+200B is a break opportunity
    bool wordJoiner = true;     ///< U+2060 joins its neighbours
    bool keepCjk = false;       ///< when false, CJK text may break anywhere
    std::string language;       ///< kept for the style; the wrapping does not consult it

    bool operator==(const TextWrapOptions&) const = default;
};
