#include "framework/qvml/qvml_emitter.h"

#include "framework/qvml/qvml_node.h"
#include "framework/qvml/qvml_syntax.h"
#include "framework/util/strings.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

namespace qvml {
namespace {

bool isMultiLine(std::string_view text)
{
    return stdext::contains(text, "\n");
}

/// The reader resolves such a text as a variable unless it is quoted.
bool readsAsReference(std::string_view text)
{
    return stdext::trimmed(text).starts_with(referenceMark);
}

bool writtenWithColon(const QVMLNode& node)
{
    return node.hasValue() || node.isUnique() || node.isNull();
}

/// Whether a one-line text, written as it is, would be read as something else.
bool needsProtection(const QVMLNode& node, std::string_view text)
{
    // A URL line that ends with a colon is all tag.
    const bool endsUrlTag = isUrlLine(node.tag()) && text.ends_with(':');
    return text == nullValue || isBlockMarker(text) || isInlineList(text) || isQuoted(text) || endsUrlTag ||
           readsAsReference(text) || stdext::trimmed(text).size() != text.size();
}

/// A block reads its lines raw, but a line of only blanks as an empty one, and it would swallow the node's children.
bool fitsBlock(const QVMLNode& node, std::string_view text)
{
    const auto isBlank = [](std::string_view line) { return !line.empty() && stdext::trimmed(line).empty(); };
    return node.size() == 0 && !readsAsReference(text) && std::ranges::none_of(stdext::split_all(text, '\n'), isBlank);
}

/// Some texts have no quoted form: a backslash before "t" always turns into a tab.
std::optional<std::string> quotedForm(const std::string& text)
{
    std::string raw = text;
    stdext::replace_all(raw, R"(\")", R"(\\")");
    stdext::replace_all(raw, R"(\')", R"(\\')");
    stdext::replace_all(raw, "\\", R"(\\)");
    stdext::replace_all(raw, "\n", R"(\n)");
    raw = '"' + raw + '"';
    if (textOf(raw) != text)
        return std::nullopt;
    return raw;
}

struct ValueForm {
    std::string text;
    bool block = false;
};

/// How the node's value is written so that it reads back as the same text, in order of preference: as it is on the
/// node's line; as a block, where that keeps a text with line feeds or backslashes legible; in quotes.
std::optional<ValueForm> valueForm(const QVMLNode& node)
{
    const std::string text = node.value();
    const std::string& raw = node.rawValue();
    if (!isMultiLine(text) && !needsProtection(node, text))
        return ValueForm{text};

    // A block is read as a raw value, so a text in quotes would lose them.
    const bool blockFits = !isQuoted(text) && fitsBlock(node, text);
    const bool prefersBlock = isMultiLine(text) || (!isQuoted(raw) && stdext::contains(text, "\\"));
    if (prefersBlock && blockFits)
        return ValueForm{text, true};
    if (isQuoted(raw) && !isMultiLine(raw))
        return ValueForm{raw};
    if (std::optional<std::string> quoted = quotedForm(text))
        return ValueForm{std::move(*quoted)};
    if (blockFits)
        return ValueForm{text, true};
    if (isQuoted(raw) && fitsBlock(node, raw))
        return ValueForm{raw, true};
    return std::nullopt;
}

/// Whether the reader takes the node's line back with this very tag.
bool tagReadsBack(const QVMLNode& node)
{
    const std::string& tag = node.tag();
    if (tag.empty())
        return true;
    if (stdext::is_space(tag.front()) || stdext::is_space(tag.back()) || stdext::contains(tag, "\n") ||
        isComment(tag) || tag.starts_with(listItemMark))
        return false;
    if (!isUrlLine(tag))
        return !stdext::contains(tag, ":");
    // Past a URL, a colon at the end of the line ends the tag, or else the first colon and blank, or else the first
    // colon and tab.
    if (!writtenWithColon(node))
        return !tag.ends_with(':') && !stdext::contains(tag, ": ") && !stdext::contains(tag, ":\t");
    // The separator ends the line when nothing is written after it: no null mark and a value whose text is empty
    // (a raw value of quotes alone is written as nothing).
    return !stdext::contains(tag, ": ") || (!node.isNull() && node.value().empty());
}

/// Siblings that share a tag stay apart only while none of them is read back as a key.
std::optional<std::string> findFoldingSiblings(const QVMLNode& node)
{
    std::unordered_map<std::string_view, bool> keyedByTag;
    for (const QVMLNodePtr& child : node.allChildren()) {
        if (child->tag().empty())
            continue;
        const bool keyed = writtenWithColon(*child);
        const auto [entry, added] = keyedByTag.try_emplace(child->tag(), keyed);
        if (!added && (entry->second || keyed))
            return fmt::format("the repeated tag '{}' would be read back as one key", child->tag());
    }
    return std::nullopt;
}

void appendBlock(std::string& out, std::string_view text, size_t depth)
{
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        out += text.ends_with('\n') ? blockKeepingAll : blockKeepingOne;
    } else {
        out += blockKeepingNone;
    }
    for (const std::string_view line : stdext::split_all(text, '\n'))
        out.append("\n").append(indentWidth * (depth + 1), ' ').append(line);
}

void appendValue(std::string& out, const QVMLNode& node, size_t depth)
{
    // A text that no form carries is written as a block, the closest there is.
    const ValueForm form = valueForm(node).value_or(ValueForm{node.value(), true});
    if (form.block)
        appendBlock(out, form.text, depth);
    else
        out += form.text;
}

void appendNode(std::string& out, const QVMLNode& node, size_t depth)
{
    out.append(indentWidth * depth, ' ');
    if (node.tag().empty())
        out += listItemMark;
    else
        out.append(node.tag()).append(writtenWithColon(node) ? ":" : "");

    if (node.isNull()) {
        out.append(" ").append(nullValue);
    } else if (node.hasValue()) {
        out += ' ';
        appendValue(out, node, depth);
    }

    for (const QVMLNodePtr& child : node.allChildren()) {
        out += '\n';
        appendNode(out, *child, depth + 1);
    }
}

} // namespace

std::string emitNode(const QVMLNode& node)
{
    std::string out;
    appendNode(out, node, 0);
    return out;
}

std::optional<std::string> findUnwritable(const QVMLNode& node)
{
    if (!tagReadsBack(node))
        return fmt::format("the tag '{}' would not be read back as the same tag", node.tag());
    if (!node.isNull() && node.hasValue() && !valueForm(node))
        return fmt::format("the value '{}' has no written form that reads back as the same text", node.value());
    if (std::optional<std::string> folding = findFoldingSiblings(node))
        return folding;
    for (const QVMLNodePtr& child : node.allChildren()) {
        if (std::optional<std::string> found = findUnwritable(*child))
            return found;
    }
    return std::nullopt;
}

} // namespace qvml
