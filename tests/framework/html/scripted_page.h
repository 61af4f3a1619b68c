#pragma once

#include "support/util/dice.h"

#include <fmt/core.h>

#include <string>
#include <vector>

/// A generated page that a script changes, kept as the markup that a fresh load of it would read. A generator builds
/// the tree; the changes are the same for every generator, and keep a table's rows and cells in place.
class ScriptedPage {
public:
    virtual ~ScriptedPage() = default;
    ScriptedPage(const ScriptedPage&) = delete;
    ScriptedPage& operator=(const ScriptedPage&) = delete;

    /// The page as it stands after the changes so far.
    virtual std::string html() const = 0;

    /// One change to the page, as the script that makes it; "" for a change that the dice found no node for.
    std::string change()
    {
        std::vector<Node*> nodes;
        collect(m_root, nodes);
        Node& node = *nodes[static_cast<size_t>(m_dice.roll(static_cast<int>(nodes.size())))];
        const std::string widget = fmt::format("root:recursiveGetChildById('n{}')", node.id);
        switch (m_dice.roll(6)) {
        case 0:
            if (node.kind != Kind::Text)
                break;
            node.text = pickText();
            return fmt::format("{}:html('{}')", widget, node.text);
        case 1:
            if (node.kind == Kind::Text || node.kind == Kind::Leaf || node.kind == Kind::Table)
                break;
            node.children.push_back(makeItem(node.depth + 1, node.kind == Kind::Flex));
            return fmt::format("{}:append(\"{}\")", widget, markup(node.children.back()));
        case 2: {
            if (node.children.empty() || node.kind == Kind::Table)
                break;
            const auto child = node.children.begin() + m_dice.roll(static_cast<int>(node.children.size()));
            const int id = child->id;
            node.children.erase(child);
            return fmt::format("root:recursiveGetChildById('n{}'):destroy()", id);
        }
        case 3:
            if (&node == &m_root || node.kind == Kind::Cell)
                break;
            node.hidden = !node.hidden;
            return fmt::format("{}:setDisplay({})", widget, node.hidden ? 0 : node.display);
        default: {
            if (node.kind == Kind::Cell)
                break;
            constexpr const char* sizes[] = {"auto", "50%", "100%", "40px", "120px", "fit-content"};
            const bool width = m_dice.chance(50);
            const std::string size = m_dice.pick(sizes);
            node.style += fmt::format("; {}: {}", width ? "width" : "height", size);
            return fmt::format("{}:{}('{}')", widget, width ? "setWidth" : "setHeight", size);
        }
        }
        return "";
    }

protected:
    /// A leaf takes no children: the markup reader ends a paragraph where a block starts in it. A table's rows are
    /// tables too, so that no change takes a row or a cell out of its grid.
    enum class Kind : uint8_t { Text, Leaf, Block, Flex, Table, Cell };
    struct Node {
        Kind kind = Kind::Block;
        int id = 0;
        int depth = 0;
        /// The display number that showing the node again gives it.
        int display = 1;
        std::string tag = "div";
        /// Written after the id, as " colspan=2".
        std::string attributes;
        std::string style;
        std::string text;
        bool hidden = false;
        std::vector<Node> children;
    };

    explicit ScriptedPage(uint64_t seed) : m_dice(seed) {}

    /// A node that a script may append to a box at `depth` - 1.
    virtual Node makeItem(int depth, bool inFlex) = 0;
    /// A text that a script may give a text node.
    virtual std::string pickText() = 0;

    Node make(Kind kind, int depth) { return {.kind = kind, .id = m_nextId++, .depth = depth}; }

    static void collect(Node& node, std::vector<Node*>& nodes)
    {
        nodes.push_back(&node);
        for (Node& child : node.children)
            collect(child, nodes);
    }

    static std::string markup(const Node& node)
    {
        std::string html = fmt::format("<{} id=n{}{} style='{}{}'>", node.tag, node.id, node.attributes, node.style,
                                       node.hidden ? "; display: none" : "");
        html += node.text;
        for (const Node& child : node.children)
            html += markup(child);
        return html + fmt::format("</{}>", node.tag);
    }

    Dice m_dice;
    int m_nextId = 0;
    Node m_root;
};
