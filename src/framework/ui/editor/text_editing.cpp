/*
 * Works out what an edit may insert, remove or select, from plain bytes and positions alone.
 * Nothing here changes the text: the functions return a cleaned copy, a verdict or a half-open
 * range for the caller to act on.
 */
#include "framework/ui/editor/text_editing.h"

#include <algorithm>

namespace {

enum class ByteClass : uint8_t { Word, Space, Punctuation };

ByteClass classify(uint8_t byte)
{
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 128;
    // Bytes from 128 up count as letters, so a multi-byte UTF-8 character is never split from its
    // word.
    if (letter || (byte >= '0' && byte <= '9') || byte == '_')
        return ByteClass::Word;
    return byte == ' ' || (byte >= '\t' && byte <= '\r') ? ByteClass::Space : ByteClass::Punctuation;
}

} // namespace

TextRange TextRange::within(int length) const
{
    // Each end is clamped by itself: {3, 9} within 5 gives {3, 5}, and {7, 9} gives the empty {5,
    // 5}. The length must not be negative.
    return {std::clamp(start, 0, length), std::clamp(end, 0, length)};
}

std::string InputFilter::clean(std::string_view input) const
{
    constexpr size_t blanksPerTab = 4;
    std::string cleaned;
    for (const char byte : input) {
        if (byte == '\t')
            cleaned.append(blanksPerTab, ' ');
        else if (byte != '\r')
            cleaned += byte == '\n' && !multiline ? ' ' : byte;
    }
    return cleaned;
}

bool InputFilter::admits(std::string_view input, size_t textLength) const
{
    // Counts the input as passed, so a tab counts as four only if it was cleaned first.
    if (input.empty() || (maxLength != 0 && textLength + input.size() > maxLength))
        return false;
    return validCharacters.empty() || input.find_first_not_of(validCharacters) == std::string_view::npos;
}

TextRange findByteToRemove(std::string_view text, int cursor, bool right)
{
    const auto length = static_cast<int>(text.size());
    // With "abc" and the cursor at 3, Delete falls back to byte 2. Backspace at 0 gives index -1,
    // which clamping turns into an empty range.
    const int index = right && cursor < length ? cursor : cursor - 1;
    return TextRange{index, index + 1}.within(length);
}

TextRange findWordToRemove(std::string_view text, int cursor)
{
    if (cursor == 0)
        return findByteToRemove(text, 0, true);
    int start = cursor;
    // Only the space character separates here, unlike in classify. For "foo bar  " with the cursor
    // at 9, this loop stops at 7 and the next at 4, giving {4, 9}.
    while (start > 0 && text[start - 1] == ' ')
        --start;
    while (start > 0 && text[start - 1] != ' ')
        --start;
    return {start, cursor};
}

TextRange findRunAround(std::string_view text, int index)
{
    // Reads the byte unchecked, so the index must lie inside a non-empty text.
    const ByteClass wanted = classify(text[index]);
    TextRange run{index, index + 1};
    while (run.start > 0 && classify(text[run.start - 1]) == wanted)
        --run.start;
    while (run.end < std::ssize(text) && classify(text[run.end]) == wanted)
        ++run.end;
    return run;
}
