#include "framework/html/css/cascade.h"
#include "framework/html/dom/text_scanner.h"
#include "framework/util/cast.h"

#include <algorithm>

namespace {

std::string appendPxIfNumeric(std::string_view value)
{
    value = stdext::trimmed(value);
    return std::string(value) + (!value.empty() && std::ranges::all_of(value, stdext::is_digit) ? "px" : "");
}

bool isPositive(std::string_view value)
{
    return stdext::to_int_rounded(value) > 0;
}

const HtmlNode* findParentTable(const HtmlNode& node)
{
    const HtmlNode* ancestor = node.getParent();
    while (ancestor && ancestor->getTag() != "table")
        ancestor = ancestor->getParent();
    return ancestor;
}

class PresentationalAttributes {
public:
    explicit PresentationalAttributes(HtmlNode& node) : m_node(node) {}

    std::vector<std::string_view> collect()
    {
        const std::string& tag = m_node.getTag();
        if (tag == "table")
            readTable();
        else if (tag == "tr")
            readRow();
        else if (tag == "td" || tag == "th")
            readCell();
        else if (tag == "img")
            readImage();
        else if (isAmong(tag, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6"}))
            readTextAlign();
        return std::move(m_consumed);
    }

private:
    void readTable()
    {
        declareLength({"width"}, take("width"));
        readHeightAndBackground();
        if (takeFloat() == "center")
            declareLength({"margin-left", "margin-right"}, "auto");
        take("cellpadding");
        take("cellspacing");
        if (const std::string border = take("border"); isPositive(border))
            declareBorder(border);
    }

    void readRow()
    {
        readHeightAndBackground();
        readTextAlign();
        declare("vertical-align", take("valign"));
    }

    void readCell()
    {
        declareLength({"width"}, take("width"));
        readRow();
        if (const HtmlNode* table = findParentTable(m_node)) {
            declareLength({"padding"}, table->getAttribute("cellpadding"));
            if (isPositive(table->getAttribute("border")))
                declareBorder("1");
        }
    }

    void readImage()
    {
        if (const std::string align = takeFloat(); isAmong(align, {"middle", "top", "bottom"}))
            declare("vertical-align", align);
        // These two are not used up: they also size the image itself.
        for (const std::string_view side : {"width", "height"}) {
            if (const std::string length = read(side); isPositive(length))
                declareLength({side}, length);
        }
        declareLength({"margin-left", "margin-right"}, take("hspace"));
        declareLength({"margin-top", "margin-bottom"}, take("vspace"));
    }

    void readHeightAndBackground()
    {
        declareLength({"height"}, take("height"));
        declare("background-color", take("bgcolor"));
    }

    void readTextAlign()
    {
        if (const std::string align = take("align"); isAmong(align, {"left", "right", "center", "justify"}))
            declare("text-align", align);
    }

    /// Gives the alignment, for the caller to handle its other values.
    std::string takeFloat()
    {
        std::string align = take("align");
        if (align == "left" || align == "right")
            declare("float", align);
        return align;
    }

    std::string read(std::string_view attribute) const
    {
        return stdext::lowercase(stdext::trimmed(m_node.getAttribute(attribute)));
    }

    std::string take(std::string_view attribute)
    {
        if (m_node.hasAttribute(attribute))
            m_consumed.push_back(attribute);
        return read(attribute);
    }

    void declareBorder(std::string_view width)
    {
        declareLength({"border-width"}, width);
        declare("border-color", "#808080");
    }

    void declareLength(Names properties, std::string_view length)
    {
        for (const std::string_view property : properties)
            declare(std::string(property), appendPxIfNumeric(length));
    }

    void declare(const std::string& property, const std::string& value)
    {
        const auto& cascaded = m_node.styles.stateStyles[plainStyleState];
        const auto held = cascaded.find(property);
        if (value.empty() || (held != cascaded.end() && held->second.isFirm()))
            return;
        if (m_node.styles.inlineStyles.try_emplace(property, value).second && isInheritedProperty(property))
            propagateInheritedStyle(m_node.htmlId, m_node, plainStyleState, property, value);
    }

    HtmlNode& m_node;
    std::vector<std::string_view> m_consumed;
};

} // namespace

std::vector<std::string_view> collectPresentationalStyles(HtmlNode& node)
{
    return PresentationalAttributes(node).collect();
}
