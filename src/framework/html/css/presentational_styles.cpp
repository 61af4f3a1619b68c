/*
 * Translates the presentational attributes of tables, rows, cells, images and text blocks into
 * declarations on the node. collect() picks a reader by tag; the readers fetch values through
 * take() or read() and pass them to declare(), which alone decides whether a value may be set.
 * take() also notes the attribute as used up, and that list is the result. The node's "style"
 * attribute and the sheets must have been read before, because declare() yields to what it finds
 * recorded.
 */
#include "framework/html/css/cascade.h"
#include "framework/html/dom/text_scanner.h"
#include "framework/util/cast.h"

#include <algorithm>

namespace {

// Only a value made of digits alone gets the unit: " 100 " becomes "100px", while "50%", "1.5" and
// an empty value keep their text.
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
    // The nearest table counts, so a cell of a nested table follows the inner one. Null for a cell
    // outside any table.
    const HtmlNode* ancestor = node.getParent();
    while (ancestor && ancestor->getTag() != "table")
        ancestor = ancestor->getParent();
    return ancestor;
}

// Serves one node and one call of collect(), which moves the list of names out. The names are
// views of string literals, so they stay valid after this object and the node are gone.
class PresentationalAttributes {
public:
    explicit PresentationalAttributes(HtmlNode& node) : m_node(node) {}

    std::vector<std::string_view> collect()
    {
        const std::string& tag = m_node.getTag();
        // These always looked for their plain declarations, which made the set of them; the set stays as it was
        // whether or not an attribute is there to declare anything.
        if (isAmong(tag, {"table", "tr", "td", "th", "img"}))
            m_node.styles.stateStyles[plainStyleState];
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
        // A centered table is placed by automatic side margins, as "center" is no float value.
        if (takeFloat() == "center")
            declareLength({"margin-left", "margin-right"}, "auto");
        // Taken only to mark them as used up. The cells read the padding from the table's
        // attribute themselves.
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
        // A cell takes height, background and both alignments in the same way as a row.
        readRow();
        if (const HtmlNode* table = findParentTable(m_node)) {
            declareLength({"padding"}, table->getAttribute("cellpadding"));
            // The table's border only switches the cells' borders on: with border="5" the table
            // gets 5px and each cell 1px.
            if (isPositive(table->getAttribute("border")))
                declareBorder("1");
        }
    }

    void readImage()
    {
        // One attribute serves two purposes here: "left" and "right" make the image float, the
        // other accepted values align it vertically.
        if (const std::string align = takeFloat(); isAmong(align, {"middle", "top", "bottom"}))
            declare("vertical-align", align);
        // These two are not used up: they also size the image itself.
        for (const std::string_view side : {"width", "height"}) {
            // A size that is zero or negative declares nothing.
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
        // Any other value is ignored, but the attribute is used up all the same.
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
        // Case and outer spaces do not matter to the readers, so " CENTER " compares equal to
        // "center". An absent attribute reads as empty, which declares nothing.
        return m_node.hasAttribute(attribute) ? stdext::lowercase(stdext::trimmed(m_node.getAttribute(attribute)))
                                              : std::string();
    }

    std::string take(std::string_view attribute)
    {
        if (!m_node.hasAttribute(attribute))
            return {};
        // Noted as soon as the attribute exists, even if its value turns out to be empty or
        // unusable.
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
        // Most elements have none of these attributes: an empty length declares nothing.
        if (stdext::trimmed(length).empty())
            return;
        for (const std::string_view property : properties)
            declare(property, appendPxIfNumeric(length));
    }

    void declare(std::string_view property, std::string_view value)
    {
        if (value.empty())
            return;
        // Only a firm value from a sheet blocks the attribute; one inherited from an ancestor does
        // not, as the node's own wish is closer.
        const auto& cascaded = m_node.styles.stateStyles[plainStyleState];
        const auto held = cascaded.find(property);
        if (held != cascaded.end() && held->second.isFirm())
            return;
        // Does not overwrite, so a value from the "style" attribute, or one declared earlier,
        // stays. With style="text-align: left" and align="right" the text stays left, and nothing
        // is handed to the children, whose inherited value is already right.
        const auto [declared, fresh] = m_node.styles.inlineStyles.try_emplace(std::string(property), value);
        if (fresh && isInheritedProperty(property))
            propagateInheritedStyle(m_node.htmlId, m_node, plainStyleState, declared->first, declared->second);
    }

    HtmlNode& m_node;
    std::vector<std::string_view> m_consumed;
};

} // namespace

std::vector<std::string_view> collectPresentationalStyles(HtmlNode& node)
{
    return PresentationalAttributes(node).collect();
}
