#pragma once

#include "framework/html/dom/node_styles.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class HtmlNode;
class UIWidget;
using HtmlNodePtr = std::shared_ptr<HtmlNode>;

enum class HtmlNodeType { Element, Text, Comment, Declaration };

/// Properties that the layout reads of nearly every box on every run, and that the cascade seldom changes.
enum class KeptStyle : uint8_t { InheritText, Width, Height };

struct HtmlAttribute {
    std::string name; ///< In lower case.
    std::string value;
};

/// A node of an HTML document, owned by its parent. The topmost node indexes the elements below it by id, class
/// and tag, and every edit keeps those indexes current. Logic thread only.
class HtmlNode : public std::enable_shared_from_this<HtmlNode> {
public:
    /// Where an element stands among its parent's elements, counted from 1.
    struct Rank {
        int position = 1;
        int count = 1;
    };

    /// Gives an element with the tag "root" that holds the document. Any bytes parse.
    static HtmlNodePtr parse(std::string_view html);

    /// An element.
    explicit HtmlNode(std::string tag, std::vector<HtmlAttribute> attributes = {},
                      std::vector<std::string> classes = {});
    HtmlNode(HtmlNodeType type, std::string_view text, bool isExpression = false);
    HtmlNode(const HtmlNode&) = delete;
    HtmlNode& operator=(const HtmlNode&) = delete;
    ~HtmlNode();

    bool isElement() const { return m_type == HtmlNodeType::Element; }
    bool isText() const { return m_type == HtmlNodeType::Text; }
    /// A text that was written between "{{" and "}}".
    bool isExpression() const { return m_isExpression; }
    const std::string& getTag() const { return m_tag; }
    const std::vector<std::string>& getClasses() const { return m_classes; }
    /// Among elements only "script", "style", "title", "textarea" and "option" have a text of their own.
    const std::string& getText() const { return m_text; }

    // Attribute names are looked up in any letter case; an absent attribute reads as empty.
    const std::vector<HtmlAttribute>& getAttributes() const { return m_attributes; }
    const std::string& getAttribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const { return findAttribute(name) != nullptr; }
    /// Not for "id" and "class", which the document has indexed.
    void setAttribute(std::string_view name, std::string value);
    bool removeAttribute(std::string_view name);

    /// The node's own value of a CSS property, else the cascaded one of the first state that has it, else empty.
    const std::string& getStyle(std::string_view property) const;
    /// The same as `getStyle` of its property. Where the cascaded states hold it is found once for as long as their
    /// maps are not taken to be changed; the node's own declarations are read each time.
    const std::string& getStyle(KeptStyle property) const;
    /// Off, every such read looks through the maps as `getStyle` of the name does; the switch lets tests set the two
    /// side by side.
    static void setKeepsStyles(bool keeps);

    std::string textContent() const;
    /// Escapes nothing, and writes every empty element as "<tag />".
    std::string outerHTML() const;
    /// Of all nodes together. While it stays the same, so does the markup of every node.
    static uint64_t getEditCount();

    HtmlNode* getParent() const { return m_parent; }
    HtmlNode* getPrevSibling() const { return m_prevSibling; }
    HtmlNode* getNextSibling() const { return m_nextSibling; }
    const std::vector<HtmlNodePtr>& getChildren() const { return m_children; }
    HtmlNode& getRoot();
    bool isSelfOrDescendantOf(const HtmlNode& other) const;
    Rank getChildRank() const;
    /// Counts only the elements with this one's tag.
    Rank getTypeRank() const;

    /// Visits this node and then its children's subtrees, last child first, until `visit` returns true.
    template<class Visit>
    bool anyInSubtree(Visit visit);

    /// Takes the child from where it was; `index` counts after that and may lie past the end.
    /// A null child, and one that this node lies below, is refused.
    void insertChild(HtmlNodePtr child, size_t index);
    void appendChild(HtmlNodePtr child) { insertChild(std::move(child), SIZE_MAX); }
    void removeChild(const HtmlNodePtr& child);
    void detach();
    void clearChildren();

    // Lookups in the whole document that this node belongs to. The next edit invalidates the lists.
    HtmlNode* findElementById(std::string_view id);
    std::span<HtmlNode* const> findElementsByClass(std::string_view name);
    std::span<HtmlNode* const> findElementsByTag(std::string_view tag);

    NodeStyles styles;
    /// The widget built for the node. The two hold each other until the widget is destroyed.
    std::shared_ptr<UIWidget> widget;
    /// The HTML id of that widget; empty while there is none.
    std::string htmlId;

private:
    friend class HtmlParser;
    class Index;

    const HtmlAttribute* findAttribute(std::string_view name) const;
    void appendTextContent(std::string& out) const;
    void appendOuterHtml(std::string& out) const;
    Index& documentIndex();
    /// Links in and indexes the child that has just been put at this place of the list.
    void adopt(size_t index) { adopt(index, documentIndex()); }
    /// The same, where `document` is already known to be the index of this node's root.
    void adopt(size_t index, Index& document);
    void disown(HtmlNode& child);
    void rankChildren() const;

    HtmlNodeType m_type = HtmlNodeType::Element;
    bool m_isExpression = false;
    /// Where each kept property stands in the cascaded states, null until looked for, and the state maps' edit count
    /// that the places were found at.
    mutable std::array<const std::string*, 3> m_keptStyles{};
    mutable uint64_t m_keptStylesAt = 0;
    mutable bool m_childrenRanked = false;
    mutable Rank m_childRank;
    mutable Rank m_typeRank;
    std::string m_tag;
    std::string m_text;
    std::vector<HtmlAttribute> m_attributes;
    std::vector<std::string> m_classes;
    std::vector<HtmlNodePtr> m_children;
    HtmlNode* m_parent = nullptr;
    HtmlNode* m_prevSibling = nullptr;
    HtmlNode* m_nextSibling = nullptr;
    std::unique_ptr<Index> m_index;
};

template<class Visit>
bool HtmlNode::anyInSubtree(Visit visit)
{
    std::vector<HtmlNode*> pending{this};
    while (!pending.empty()) {
        HtmlNode& node = *pending.back();
        pending.pop_back();
        if (visit(node))
            return true;
        for (const HtmlNodePtr& child : node.m_children)
            pending.push_back(child.get());
    }
    return false;
}
