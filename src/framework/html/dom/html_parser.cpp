#include "framework/html/dom/html_node.h"
#include "framework/html/dom/text_scanner.h"
#include "framework/util/flat_map.h"

#include <utf8.h>

namespace {

constexpr size_t maxOpenElements = 256;
constexpr int maxImpliedEndTags = 32;
constexpr std::string_view whitespace = " \t\n\f\r";

const Names voidElements = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                            "input", "link", "meta", "source", "track", "wbr"};
const Names blockElements = {"address", "article", "aside",  "blockquote", "div", "dl", "fieldset", "footer",
                             "form",    "h1",      "h2",     "h3",         "h4",  "h5", "h6",       "header",
                             "hgroup",  "hr",      "main",   "nav",        "ol",  "p",  "pre",      "section",
                             "table",   "ul",      "figure", "figcaption", "menu"};
/// These keep their character data as their own text.
const Names rawTextElements = {"script", "style", "title", "textarea", "option"};

/// An open element, and the start tags that close it.
const struct {
    std::string_view open;
    Names closedBy;
} impliedEndTags[] = {
    {"p", blockElements},
    {"li", {"li"}},
    {"dt", {"dt", "dd"}},
    {"dd", {"dt", "dd"}},
    {"tr", {"tr", "tbody", "thead", "tfoot"}},
    {"th", {"th", "td"}},
    {"td", {"th", "td"}},
    {"option", {"option", "optgroup"}},
    {"optgroup", {"optgroup"}},
};

// Widget text is Latin-1, where the no-break space is one byte.
constexpr std::pair<std::string_view, char> namedEntities[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                               {"quot", '"'}, {"apos", '\''}, {"nbsp", '\xA0'}};

bool isWhitespace(char c)
{
    return c != '\v' && stdext::is_space(c);
}

bool isTagNameByte(char c)
{
    return isIdentifierByte(c) || c == ':';
}

bool isAttributeNameByte(char c)
{
    return isTagNameByte(c) || std::string_view("@#()*.[]").find(c) != std::string_view::npos;
}

/// False, with nothing written, when `name` is no character reference.
bool appendEntity(std::string& out, std::string_view name)
{
    for (const auto& [known, character] : namedEntities) {
        if (name == known) {
            out += character;
            return true;
        }
    }
    TextScanner number(name);
    if (!number.accept("#"))
        return false;
    const int base = number.accept("x") || number.accept("X") ? 16 : 10;
    const int codePoint = leadingInteger(number.rest(), base).value_or(0);
    if (codePoint < 1 || codePoint > 0x10FFFF)
        return false;
    utf8::unchecked::append(codePoint, std::back_inserter(out));
    return true;
}

std::string decodeHtmlEntities(std::string_view text)
{
    std::string out;
    size_t semicolon = 0; // kept between references, so that a far ";" is searched for only once
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '&') {
            if (semicolon <= at)
                semicolon = text.find(';', at);
            if (semicolon != std::string_view::npos && appendEntity(out, text.substr(at + 1, semicolon - at - 1))) {
                at = semicolon;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

} // namespace

/// One forgiving pass over the interface's own dialect of HTML. Existing pages rely on where it differs from a
/// browser: an end tag that matches nothing closes everything, and only the innermost element ends by implication.
class HtmlParser {
public:
    explicit HtmlParser(std::string_view html) : m_input(html) {}

    HtmlNodePtr parse()
    {
        while (!m_input.atEnd()) {
            if (m_input.accept("<!--"))
                append(HtmlNodeType::Comment, m_input.takeThrough("-->"));
            else if (m_input.rest().size() > 2 && m_input.accept("<!"))
                append(HtmlNodeType::Declaration, m_input.takeThrough(">"));
            else if (m_input.accept("</"))
                parseEndTag();
            else if (m_input.accept("<"))
                parseStartTag();
            else
                parseTextRun();
        }
        placeDeferredElements();
        return m_root;
    }

private:
    HtmlNode& current() { return m_openElements.empty() ? *m_root : *m_openElements.back(); }

    void append(HtmlNodeType type, std::string_view text, bool isExpression = false)
    {
        appendTo(current(), std::make_shared<HtmlNode>(type, text, isExpression));
    }

    /// A new node can be no ancestor, and the root is known: the walks up that an insertion makes, which grow with
    /// the depth of the open elements, are left out.
    void appendTo(HtmlNode& parent, HtmlNodePtr node)
    {
        parent.m_children.push_back(std::move(node));
        parent.adopt(parent.m_children.size() - 1, m_document);
    }

    void parseEndTag()
    {
        const std::string name = stdext::lowercase(m_input.takeWhile(isTagNameByte));
        m_input.takeThrough(">");
        for (bool found = false; !found && !m_openElements.empty(); m_openElements.pop_back())
            found = current().getTag() == name;
    }

    void parseStartTag()
    {
        const std::string name = stdext::lowercase(m_input.takeWhile(isTagNameByte));
        closeImpliedElements(name);
        const auto element = std::make_shared<HtmlNode>(name);
        parseAttributes(*element);
        const bool hasContent = !m_input.accept("/") && !isAmong(name, voidElements);
        m_input.accept(">");

        if (hasContent && (name == "script" || name == "style")) {
            element->m_text = m_input.takeThrough("</" + name + ">");
            if (m_openElements.empty())
                appendTo(*m_root, element);
            else
                m_deferredRawElements.push_back(element);
            return;
        }
        appendTo(current(), element);
        if (hasContent && m_openElements.size() < maxOpenElements)
            m_openElements.push_back(element.get());
    }

    void closeImpliedElements(std::string_view name)
    {
        const auto closesCurrent = [&](const auto& rule) {
            return rule.open == current().getTag() && isAmong(name, rule.closedBy);
        };
        for (int closed = 0; closed < maxImpliedEndTags && std::ranges::any_of(impliedEndTags, closesCurrent); ++closed)
            m_openElements.pop_back();
    }

    void parseAttributes(HtmlNode& element)
    {
        stdext::flat_map<std::string, size_t> places; // a tag may have any number of attributes
        while (!m_input.atEnd() && m_input.peek() != '>' && !m_input.rest().starts_with("/>")) {
            const std::string name = stdext::lowercase(m_input.takeWhile(isAttributeNameByte));
            if (name.empty()) {
                m_input.take();
                continue;
            }
            std::string value = decodeHtmlEntities(takeAttributeValue());
            if (name == "class")
                std::ranges::move(stdext::split(value, whitespace), std::back_inserter(element.m_classes));
            const auto [place, isNew] = places.try_emplace(name, element.m_attributes.size());
            if (isNew)
                element.m_attributes.push_back({name, {}});
            element.m_attributes[place->second].value = std::move(value);
        }
    }

    std::string_view takeAttributeValue()
    {
        m_input.takeWhile(isWhitespace);
        if (!m_input.accept("="))
            return {};
        m_input.takeWhile(isWhitespace);
        if (m_input.atQuote())
            return m_input.takeThrough(m_input.take());
        return m_input.takeWhile([](char c) { return !isWhitespace(c) && c != '>' && c != '/'; });
    }

    void parseTextRun()
    {
        const std::string run = decodeHtmlEntities(m_input.takeUntilAny("<"));
        if (isAmong(current().getTag(), rawTextElements)) {
            current().m_text += run;
            return;
        }
        TextScanner text(run);
        while (!text.atEnd()) {
            appendText(text.take(text.rest().find("{{")));
            if (!stdext::contains(text.rest(), "}}"))
                return appendText(text.rest());
            text.accept("{{");
            if (const std::string_view expression = withoutBlanks(text.takeThrough("}}")); !expression.empty())
                append(HtmlNodeType::Text, expression, true);
        }
    }

    /// Neighbouring texts merge, and white space on its own makes no node.
    void appendText(std::string_view text)
    {
        const auto& siblings = current().getChildren();
        if (!siblings.empty() && siblings.back()->isText() && !siblings.back()->isExpression())
            siblings.back()->m_text += text;
        else if (!std::ranges::all_of(text, isWhitespace))
            append(HtmlNodeType::Text, text);
    }

    /// Nested scripts and sheets move to the front of the document, in their order.
    void placeDeferredElements()
    {
        auto& children = m_root->m_children;
        children.insert(children.begin(), m_deferredRawElements.begin(), m_deferredRawElements.end());
        for (size_t index = m_deferredRawElements.size(); index-- > 0;)
            m_root->adopt(index, m_document);
    }

    TextScanner m_input;
    HtmlNodePtr m_root = std::make_shared<HtmlNode>("root");
    HtmlNode::Index& m_document = m_root->documentIndex();
    std::vector<HtmlNode*> m_openElements;
    std::vector<HtmlNodePtr> m_deferredRawElements;
};

HtmlNodePtr HtmlNode::parse(std::string_view html)
{
    return HtmlParser(html).parse();
}
