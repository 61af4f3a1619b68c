/*
 * Turns markup into plain text plus colour runs and events, whose positions count bytes of the
 * plain text. `parseColoredText` cuts the markup at its colour groups and passes the pieces to
 * `appendRun`; `parseEventText` takes the whole as one piece. Both end in `appendWithoutTags`,
 * which is told what tag pairs to hide but finds the events itself. The two sets may differ: tags
 * paired across lines are hidden in coloured text but make no event. A brace or tag without its
 * other half stays as text.
 */
#include "framework/ui/text/markup.h"

#include <algorithm>
#include <optional>

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view openTag = "[text-event]";
constexpr std::string_view closeTag = "[/text-event]";
constexpr char noUnderlineMark = '\x01';

/// Where the two tags of an event begin.
struct TagPair {
    size_t open;
    size_t close;

    // For the pairs found below this index is in range, because the closing tag starts here or
    // later. Callers read the byte without a check.
    size_t content() const { return open + openTag.size(); }
};

/// An event runs from an opening tag to the nearest closing one, within one line.
std::vector<TagPair> findEvents(std::string_view text)
{
    std::vector<TagPair> pairs;
    for (size_t open = text.find(openTag); open != npos;) {
        const size_t close = text.find(closeTag, open);
        if (close == npos)
            break;
        const std::string_view candidate = text.substr(open, close - open);
        const size_t lineBreak = candidate.find_last_of("\n\r");
        // If the candidate spans lines, the event starts at the first opening tag on the line of
        // the closing one. Without such a tag there is no event.
        const size_t openOnLastLine = lineBreak == npos ? 0 : candidate.find(openTag, lineBreak);
        if (openOnLastLine != npos)
            pairs.push_back({open + openOnLastLine, close});
        open = text.find(openTag, close);
    }
    return pairs;
}

/// Pairs each opening tag with the first closing one after it that is still free, across lines too.
std::vector<TagPair> findAllTagPairs(std::string_view text)
{
    std::vector<TagPair> pairs;
    size_t close = 0;
    for (size_t open = text.find(openTag); open != npos; open = text.find(openTag, open + 1)) {
        // `close` only moves forward, so no closing tag serves twice and the scan stays linear.
        close = text.find(closeTag, std::max(open, close + 1));
        if (close == npos)
            break;
        pairs.push_back({open, close});
    }
    return pairs;
}

/// Appends the text without the tags of `hidden`, and records its events.
void appendWithoutTags(MarkedText& out, std::string_view text, const std::vector<TagPair>& hidden)
{
    if (hidden.empty()) {
        out.text += text;
        return;
    }
    std::vector<bool> dropped(text.size());
    const auto drop = [&](size_t first, size_t count) {
        std::fill_n(dropped.begin() + static_cast<ptrdiff_t>(first), count, true);
    };
    for (const TagPair& pair : hidden) {
        drop(pair.open, openTag.size() + (text[pair.content()] == noUnderlineMark ? 1 : 0));
        drop(pair.close, closeTag.size());
    }

    size_t next = 0;
    // Goes on from where the last call stopped and returns the length of the output, which is the
    // position of the next byte kept.
    const auto copyUpTo = [&](size_t end) {
        for (; next < end; ++next) {
            if (!dropped[next])
                out.text += text[next];
        }
        return out.text.size();
    };
    for (const TagPair& pair : findEvents(text)) {
        const bool underlined = text[pair.content()] != noUnderlineMark;
        const size_t first = pair.content() + (underlined ? 0 : 1);
        // In "ab[text-event]cd[/text-event]" the content begins at 14 and the closing tag at 16.
        // The output is "abcd", with a start of 2 and an end of 4.
        const size_t start = copyUpTo(first);
        const size_t end = copyUpTo(pair.close);
        out.events.push_back({std::string(text.substr(first, pair.close - first)), start, end, underlined});
    }
    copyUpTo(text.size());
}

void appendRun(MarkedText& out, std::string_view text, Color color)
{
    if (text.empty())
        return;
    // The position is taken before the text is appended. For "hi {yo, red}!" the runs start at 0,
    // 3 and 5.
    out.colors.emplace_back(static_cast<int>(out.text.size()), color);
    appendWithoutTags(out, text, findAllTagPairs(text));
}

struct ColorGroup {
    size_t begin;
    size_t end;
    std::string_view text;
    std::string_view color;
};

/// A group ends at the first closing brace. Its last comma that has something on both sides parts text and colour.
std::optional<ColorGroup> findColorGroup(std::string_view markup)
{
    for (size_t open = markup.find('{'); open != npos;) {
        const size_t close = markup.find('}', open);
        if (close == npos)
            break;
        const std::string_view inner = markup.substr(open + 1, close - open - 1);
        // Searching from the last byte but one skips a trailing comma, and the size test keeps the
        // subtraction from wrapping. "a,b,red" is parted into "a,b" and "red".
        const size_t comma = inner.size() >= 3 ? inner.rfind(',', inner.size() - 2) : npos;
        if (comma != npos && comma > 0) {
            // With only blanks after the comma the search gives `npos`, for which `substr` would
            // throw. The limit makes the colour empty instead.
            const size_t color = std::min(inner.find_first_not_of(' ', comma + 1), inner.size());
            return ColorGroup{open, close + 1, inner.substr(0, comma), inner.substr(color)};
        }
        open = markup.find('{', close);
    }
    return std::nullopt;
}

/// White, or the channels that could be read.
Color readColor(std::string_view text)
{
    Color color;
    try {
        color.read(text);
    } catch (const std::exception&) {
        return color;
    }
    return color;
}

} // namespace

MarkedText parseColoredText(std::string_view markup, Color baseColor)
{
    MarkedText out;
    // The output is never longer than the markup, so one allocation is enough.
    out.text.reserve(markup.size());
    while (const std::optional<ColorGroup> group = findColorGroup(markup)) {
        appendRun(out, markup.substr(0, group->begin), baseColor);
        appendRun(out, group->text, readColor(group->color));
        markup.remove_prefix(group->end);
    }
    appendRun(out, markup, baseColor);
    return out;
}

MarkedText parseEventText(std::string_view markup)
{
    MarkedText out;
    appendWithoutTags(out, markup, findEvents(markup));
    return out;
}
