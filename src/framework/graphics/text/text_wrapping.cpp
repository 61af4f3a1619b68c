/*
 * Wraps a text in one pass, copying it character by character into an output string. `LineBreaker`
 * tracks the width of the current line and the last place where it may break; when a character
 * does not fit, it inserts a line feed there, or right before the character if there is no such
 * place. Each inserted or dropped byte is also reported to `ColorTracker`, which moves the
 * caller's colour positions. That works only because edits never go back behind an earlier one.
 */
#include "framework/graphics/text/bitmap_font.h"
#include "framework/util/encoding.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>

namespace {

constexpr char32_t noBreakSpace = 0x00A0;
constexpr char32_t softHyphen = 0x00AD;
constexpr char32_t zeroWidthSpace = 0x200B;
constexpr char32_t wordJoiner = 0x2060;

bool isCjk(char32_t code)
{
    // Ideographs, kana and Hangul syllables. Punctuation such as U+3002 lies outside these ranges.
    return (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x3040 && code <= 0x30FF) || (code >= 0xAC00 && code <= 0xD7AF);
}

struct Character {
    std::string_view bytes;
    char32_t code;
};

/// A well-formed UTF-8 sequence, or else one byte: most texts here are Latin-1.
Character firstCharacter(std::string_view text)
{
    const auto lead = static_cast<uint8_t>(text.front());
    // The count of leading one bits is the sequence length: 0 for ASCII, 1 for a stray
    // continuation byte. Whatever fails the test is taken as a single byte whose value is its
    // code, so a lone 0xA0 still counts as a no-break space.
    const size_t length = std::countl_one(lead);
    if (length < 2 || length > 4 || length > text.size() || !stdext::is_valid_utf8(text.substr(0, length)))
        return {text.substr(0, 1), lead};

    // For C3 A9 the length is 2, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives 0xE9.
    char32_t code = lead & (0x7F >> length);
    for (const char byte : text.substr(1, length - 1))
        code = code << 6 | (byte & 0x3F);
    return {text.substr(0, length), code};
}

/// Keeps colour positions with their glyphs. Edits come in order of position, so a colour that they have passed is
/// final, and all later ones share one shift that is applied when their turn comes.
class ColorTracker {
public:
    explicit ColorTracker(TextColorList* colors)
    {
        // A view into the caller's list, whose entries are changed in place; the list must not be
        // resized while wrapping.
        if (colors)
            m_pending = *colors;
    }

    void insertByte(size_t index)
    {
        settleUpTo(static_cast<int64_t>(index));
        ++m_shift;
    }

    void dropByte(size_t index)
    {
        settleUpTo(static_cast<int64_t>(index));
        --m_shift;
    }

    void finish() { settleUpTo(INT64_MAX); }

private:
    void settleUpTo(int64_t index)
    {
        // Stored positions refer to the input, and adding the shift turns them into output
        // positions. With colours at 0 and 5, an insertion at 3 settles the first and moves the
        // second to 6. A colour exactly at the edit keeps its place and so covers an inserted
        // byte.
        while (!m_pending.empty() && m_pending.front().first + m_shift <= index) {
            m_pending.front().first = stdext::saturate_cast<int>(m_pending.front().first + m_shift);
            m_pending = m_pending.subspan(1);
        }
    }

    std::span<std::pair<int, Color>> m_pending;
    int64_t m_shift = 0;
};

class LineBreaker {
public:
    LineBreaker(const BitmapFont& font, int maxWidth, const TextWrapOptions& options, TextColorList* colors)
        : m_font(font), m_maxWidth(maxWidth), m_options(options), m_colors(colors)
    {
    }

    std::string wrap(std::string_view text)
    {
        m_output.reserve(text.size() + text.size() / 8);
        while (!text.empty()) {
            const Character character = firstCharacter(text);
            add(character);
            text.remove_prefix(character.bytes.size());
        }
        m_colors.finish();
        // The output is moved out, so a `LineBreaker` serves for one text.
        return std::move(m_output);
    }

private:
    struct Opportunity {
        size_t position;
        int64_t lineWidth;
        bool showsHyphen;
    };

    void add(const Character& character)
    {
        const char32_t code = character.code;
        if (code == '\n') {
            m_output += '\n';
            m_lineWidth = 0;
            // A remembered place would lie on the line that just ended.
            m_opportunity.reset();
        } else if ((code == noBreakSpace && m_options.noBreakSpace) || (code == wordJoiner && m_options.wordJoiner)) {
            append(character.bytes, true);
        } else if (code == zeroWidthSpace && m_options.zeroWidthSpace) {
            // Dropping comes first and is always followed by a new opportunity at the same
            // position, so a later break cannot land before bytes already dropped.
            drop(character.bytes);
            allowBreak(false);
        } else if (code == softHyphen && m_options.softHyphen) {
            drop(character.bytes);
            allowBreak(m_options.hyphens != TextWrapOptions::Hyphens::None);
        } else if (code == ' ' || code == '\t' || code == '-') {
            // A tab is written as a space. The opportunity is set after the character, which
            // therefore stays at the end of its line.
            append(code == '-' ? "-" : " ", false);
            allowBreak(false);
        } else {
            append(character.bytes, mayBreakInsideWord(code));
        }
    }

    bool mayBreakInsideWord(char32_t code) const
    {
        return m_options.overflowWrap != TextWrapOptions::OverflowWrap::Normal ||
               m_options.wordBreak == TextWrapOptions::WordBreak::BreakAll || (!m_options.keepCjk && isCjk(code));
    }

    int64_t widthOf(std::string_view bytes) const
    {
        // The font draws byte by byte, so a sequence is as wide as the glyphs of all its bytes
        // together.
        if (bytes.size() > 1)
            return m_font.measureText(bytes).width();
        const Glyph& glyph = m_font.getGlyph(bytes.front());
        return int64_t{glyph.advance > 0 ? glyph.advance : glyph.size.width()} + m_font.getGlyphSpacing().width();
    }

    /// A line ends before a character that does not fit, opportunity or not; only a `forced` break is hyphenated.
    void append(std::string_view bytes, bool forced)
    {
        const int64_t width = widthOf(bytes);
        if (m_lineWidth + width > m_maxWidth) {
            const bool hyphenate = forced && m_options.hyphens == TextWrapOptions::Hyphens::Auto;
            // With a limit of 50, a line of 48 and an opportunity at width 30, a character of 6
            // breaks at the opportunity. The 18 behind it move to the new line, which is then 24
            // wide.
            breakAt(m_opportunity.value_or(Opportunity{m_output.size(), m_lineWidth, hyphenate}));
        }
        m_output += bytes;
        m_lineWidth += width;
    }

    void drop(std::string_view bytes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            m_colors.dropByte(m_output.size());
    }

    void allowBreak(bool showsHyphen) { m_opportunity = {m_output.size(), m_lineWidth, showsHyphen}; }

    void breakAt(Opportunity place)
    {
        // The hyphen goes in first and the position moves past it, so the line feed follows it and
        // the colour edits stay in order.
        if (place.showsHyphen)
            insert(place.position++, '-');
        insert(place.position, '\n');
        m_lineWidth = std::max<int64_t>(0, m_lineWidth - place.lineWidth);
        m_opportunity.reset();
    }

    void insert(size_t position, char byte)
    {
        m_output.insert(position, 1, byte);
        m_colors.insertByte(position);
    }

    const BitmapFont& m_font;
    int m_maxWidth;
    const TextWrapOptions& m_options;
    ColorTracker m_colors;
    std::string m_output;
    int64_t m_lineWidth = 0;
    /// The last one of the current line.
    std::optional<Opportunity> m_opportunity;
};

} // namespace

std::string BitmapFont::wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options,
                                 TextColorList* colors) const
{
    // Without a usable width the text comes back unchanged: invisible break characters stay in and
    // the colours are not touched.
    if (maxWidth <= 0)
        return std::string(text);
    return LineBreaker(*this, maxWidth, options, colors).wrap(text);
}
