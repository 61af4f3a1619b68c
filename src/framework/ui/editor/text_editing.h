#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The rules of editing that need neither a widget nor a font. Positions count bytes.

/// The bytes from `start` up to, but without, `end`.
struct TextRange {
    int start = 0;
    int end = 0;

    bool isEmpty() const { return end <= start; }
    /// The part of the range that a text of this length holds.
    TextRange within(int length) const;
    bool operator==(const TextRange&) const = default;
};

/// What typing and pasting may add to a text.
struct InputFilter {
    std::string validCharacters; ///< Empty for any.
    uint32_t maxLength = 0;      ///< 0 for no limit.
    bool multiline = false;

    /// Replaces tabs, carriage returns and, in a single line, line feeds.
    std::string clean(std::string_view input) const;
    /// An input is taken whole or not at all.
    bool admits(std::string_view input, size_t textLength) const;
};

/// What one press of Backspace or Delete removes. At the end of the text both take the last byte.
TextRange findByteToRemove(std::string_view text, int cursor, bool right);
/// The word before the cursor, with the blanks after it. At the start of the text, the first byte.
TextRange findWordToRemove(std::string_view text, int cursor);
/// The word, the white space or the punctuation that the byte at `index` is part of.
TextRange findRunAround(std::string_view text, int index);
