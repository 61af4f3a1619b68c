#include "framework/qvml/qvml_emitter.h"

#include "framework/qvml/qvml_node.h"
#include "framework/qvml/qvml_syntax.h"
#include "framework/util/strings.h"

#include <optional>

namespace qvml {
namespace {

bool isMultiLine(std::string_view text)
{
    return stdext::contains(text, "\n");
}

/// Whether a one-line text, written as it is, would be read as something else.
bool needsProtection(std::string_view text)
{
    return text == nullValue || isBlockMarker(text) || isInlineList(text) || isQuoted(text) ||
           stdext::trimmed(text).size() != text.size();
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

/// What follows the tag on the node's own line; nothing when the value is to be written as a block.
std::optional<std::string> oneLineForm(const QVMLNode& node, const std::string& text)
{
    if (!isMultiLine(text) && !needsProtection(text))
        return text;

    const bool wantsBlock =
        isMultiLine(text) ? !isQuoted(text) : !isQuoted(node.rawValue()) && stdext::contains(text, "\\");
    // A block would swallow the node's children.
    if (wantsBlock && node.size() == 0)
        return std::nullopt;
    if (isQuoted(node.rawValue()) && !isMultiLine(node.rawValue()))
        return node.rawValue();
    return quotedForm(text);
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
    const std::string text = node.value();
    if (const std::optional<std::string> line = oneLineForm(node, text))
        out += *line;
    else // A block is read as a raw value, so a text in quotes needs its outer quotes.
        appendBlock(out, isQuoted(text) ? node.rawValue() : text, depth);
}

void appendNode(std::string& out, const QVMLNode& node, size_t depth)
{
    out.append(indentWidth * depth, ' ');
    if (node.tag().empty())
        out += '-';
    else
        out.append(node.tag()).append(node.hasValue() || node.isUnique() || node.isNull() ? ":" : "");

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

} // namespace qvml
