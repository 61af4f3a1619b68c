#include "framework/qvml/qvml_parser.h"

#include "framework/qvml/qvml_syntax.h"
#include "framework/util/strings.h"

#include <algorithm>

#include <fmt/compile.h>

namespace {

constexpr size_t none = std::string_view::npos;

/// The colon between tag and value. The colons of a URL's scheme and port are none.
size_t findSeparator(std::string_view line)
{
    if (!qvml::isUrlLine(line))
        return line.find(':');
    if (line.ends_with(':'))
        return line.size() - 1;
    const size_t beforeBlank = line.find(": ");
    return beforeBlank != none ? beforeBlank : line.find(":\t");
}

} // namespace

void QVMLParser::parse()
{
    if (m_unread.empty())
        throw QVMLException(source(), QVMLException::noLine, "cannot read from input stream");
    while (!m_unread.empty())
        parseLine(getNextLine());
}

std::string_view QVMLParser::peekLine() const
{
    return m_unread.substr(0, m_unread.find('\n'));
}

std::string_view QVMLParser::getNextLine()
{
    const std::string_view line = peekLine();
    m_unread.remove_prefix(std::min(line.size() + 1, m_unread.size()));
    ++m_currentLine;
    return line;
}

size_t QVMLParser::getLineDepth(std::string_view line) const
{
    const size_t spaces = line.find_first_not_of(' ');
    if (line[spaces] == '\t')
        fail("indentation with tabs are not allowed");
    if (spaces % qvml::indentWidth != 0)
        fail("must indent every 2 spaces");
    return spaces / qvml::indentWidth;
}

void QVMLParser::parseLine(std::string_view line)
{
    const std::string_view content = stdext::trimmed(line);
    if (content.empty())
        return;
    // Comments must be indented properly too.
    const size_t depth = getLineDepth(line);
    if (qvml::isComment(content))
        return;

    if (depth > currentDepth() + 1)
        fail("invalid indentation depth, are you indenting correctly?");
    m_parents.resize(depth + 1, m_previousNode);
    parseNode(content);
}

void QVMLParser::parseNode(std::string_view line)
{
    const QVMLNodePtr node = QVMLNode::create();
    // Formatted for every line of every file, so the format is compiled.
    node->setSource(fmt::format(FMT_COMPILE("{}:{}"), source(), m_currentLine));

    const size_t separator = findSeparator(line);
    node->setUnique(separator != none);
    if (line.starts_with(qvml::listItemMark)) {
        parseValue(*node, stdext::trimmed(line.substr(1)));
    } else {
        node->setTag(std::string(stdext::trimmed(line.substr(0, separator))));
        if (separator != none)
            parseValue(*node, stdext::trimmed(line.substr(separator + 1)));
    }

    if (!m_parents.back())
        fail(fmt::format("orphaned node detected (indentation error?): '{}'", node->tag()));
    m_parents.back()->addChild(node);
    m_previousNode = node;
}

void QVMLParser::parseValue(QVMLNode& node, std::string_view value)
{
    if (qvml::isBlockMarker(value)) {
        node.setValue(parseBlock(value));
    } else if (value == qvml::nullValue) {
        node.setNull(true);
    } else if (qvml::isInlineList(value)) {
        for (const std::string& item : stdext::split(value.substr(1, value.size() - 2), ","))
            node.appendValue(std::string(stdext::trimmed(item)));
    } else {
        node.setValue(std::string(value));
    }
}

std::string QVMLParser::parseBlock(std::string_view marker)
{
    const size_t indent = qvml::indentWidth * (currentDepth() + 1);
    std::string text;
    while (!m_unread.empty()) {
        const std::string_view line = peekLine();
        // A line of only blanks stands for an empty line whatever its indentation, since editors indent them.
        if (!stdext::trimmed(line).empty()) {
            if (line.find_first_not_of(' ') < indent)
                break;
            text += line.substr(indent);
        }
        text += '\n';
        getNextLine();
    }

    if (marker != qvml::blockKeepingAll)
        text.erase(text.find_last_not_of('\n') + 1);
    if (marker == qvml::blockKeepingOne)
        text += '\n';
    return text;
}

void QVMLParser::fail(std::string_view text) const
{
    throw QVMLException(source(), m_currentLine, text);
}
