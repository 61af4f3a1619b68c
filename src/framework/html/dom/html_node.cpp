/*
 * Implements the node tree: links between parents, children and siblings, attributes, style lookup
 * and writing back to HTML. Parents own their children through shared pointers, while the links
 * upwards and sideways are raw and are kept right by adopt, disown and the destructor. The topmost
 * node holds an index by id, class and tag, which adopt and disown update along with the tree.
 * Child ranks and some style lookups are kept until an edit makes them stale.
 */
#include "framework/html/dom/html_node.h"

#include "framework/util/flat_map.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

// Returned by reference wherever a value is missing, so it has to outlive the nodes. In
// m_keptStyles its address means "looked up, nothing found", as opposed to null for "not looked
// up".
const std::string noText;
// Shared by all documents. Replacing an attribute counts twice, so compare it for change and not
// for the number of edits.
uint64_t editCount = 0;
bool g_keepsStyles = true;

std::string_view nameOf(KeptStyle property)
{
    switch (property) {
    case KeptStyle::InheritText: return "inherit-text";
    case KeptStyle::Width: return "width";
    case KeptStyle::Height: return "height";
    }
    return {};
}

} // namespace

/// Holds only elements that lie below its owner, which therefore keeps them all alive.
class HtmlNode::Index {
public:
    using Lists = stdext::flat_map<std::string, std::vector<HtmlNode*>>;

    // Returning false from the callback lets the walk go on through the whole subtree. Where two
    // nodes share an id, the one added later takes the entry.
    void addSubtree(HtmlNode& top)
    {
        top.anyInSubtree([this](HtmlNode& node) {
            forEachList(node, [&](auto& list) { list.push_back(&node); });
            if (const std::string& id = node.getAttribute("id"); !id.empty())
                byId[id] = &node;
            return false;
        });
    }

    void removeSubtree(HtmlNode& top)
    {
        top.anyInSubtree([this](HtmlNode& node) {
            forEachList(node, [&](auto& list) { std::erase(list, &node); });
            removeId(node);
            return false;
        });
    }

    void removeId(const HtmlNode& node)
    {
        // The entry may belong to another node with the same id, which must stay. A node without
        // an id finds nothing, since empty ids are not entered.
        if (const auto found = byId.find(node.getAttribute("id")); found != byId.end() && found->second == &node)
            byId.erase(found);
    }

    // The span points into the index, so it must not be used after the tree changes. Copy it
    // before editing nodes in a loop.
    static std::span<HtmlNode* const> lookUp(const Lists& lists, std::string_view key)
    {
        const auto found = lists.find(key);
        return found == lists.end() ? std::span<HtmlNode* const>() : found->second;
    }

    stdext::flat_map<std::string, HtmlNode*> byId;
    Lists byClass;
    Lists byTag;

private:
    template<class Edit>
    void forEachList(const HtmlNode& node, Edit edit)
    {
        // Text and other nodes without a tag are left out, as is the "root" container.
        if (!node.m_tag.empty() && node.m_tag != "root")
            edit(byTag[node.m_tag]);
        // A class that the attribute names twice lists the element once, so that a query finds it once.
        for (auto name = node.m_classes.begin(); name != node.m_classes.end(); ++name) {
            if (std::find(node.m_classes.begin(), name, *name) == name)
                edit(byClass[*name]);
        }
    }
};

HtmlNode::HtmlNode(std::string tag, std::vector<HtmlAttribute> attributes, std::vector<std::string> classes)
    : m_tag(std::move(tag)), m_attributes(std::move(attributes)), m_classes(std::move(classes))
{
}

HtmlNode::HtmlNode(HtmlNodeType type, std::string_view text, bool isExpression)
    : m_type(type), m_isExpression(isExpression), m_text(text)
{
}

// Children may live on through pointers held elsewhere, so their raw links to this node and to
// each other are cut.
HtmlNode::~HtmlNode()
{
    for (const HtmlNodePtr& child : m_children)
        child->m_parent = child->m_prevSibling = child->m_nextSibling = nullptr;
}

const HtmlAttribute* HtmlNode::findAttribute(std::string_view name) const
{
    const auto found = std::ranges::find_if(m_attributes, [name](const HtmlAttribute& attribute) {
        return stdext::equals_ignore_case(attribute.name, name);
    });
    return found == m_attributes.end() ? nullptr : &*found;
}

const std::string& HtmlNode::getAttribute(std::string_view name) const
{
    const HtmlAttribute* attribute = findAttribute(name);
    return attribute ? attribute->value : noText;
}

// A replaced attribute moves to the end of the list, and so also in the written HTML.
void HtmlNode::setAttribute(std::string_view name, std::string value)
{
    removeAttribute(name);
    m_attributes.push_back({stdext::lowercase(name), std::move(value)});
    ++editCount;
}

bool HtmlNode::removeAttribute(std::string_view name)
{
    const HtmlAttribute* attribute = findAttribute(name);
    if (!attribute)
        return false;
    // Must come before the erase, because removeId reads the id from the attribute.
    if (attribute->name == "id")
        documentIndex().removeId(*this);
    // The pointer into the vector gives the position; it is not to be used after this.
    m_attributes.erase(m_attributes.begin() + (attribute - m_attributes.data()));
    ++editCount;
    return true;
}

// Inline styles win. After them the first state in the map's order that has the property decides.
const std::string& HtmlNode::getStyle(std::string_view property) const
{
    if (const auto own = styles.inlineStyles.find(property); own != styles.inlineStyles.end())
        return own->second;
    for (const auto& [state, properties] : styles.stateStyles) {
        if (const auto cascaded = properties.find(property); cascaded != properties.end())
            return cascaded->second.value;
    }
    return noText;
}

// Gives the same answer as the lookup by name, but remembers where in the state styles it was
// found. Inline styles are looked up anew on each call.
const std::string& HtmlNode::getStyle(KeptStyle property) const
{
    const std::string_view name = nameOf(property);
    if (!g_keepsStyles)
        return getStyle(name);
    if (const auto own = styles.inlineStyles.find(name); own != styles.inlineStyles.end())
        return own->second;
    // A value that changes in place stays where it was found; only a map taken to be changed may move it or add
    // another in front of it.
    if (const uint64_t edits = styles.stateStyles.getEditCount(); edits != m_keptStylesAt) {
        m_keptStyles.fill(nullptr);
        m_keptStylesAt = edits;
    }
    const std::string*& kept = m_keptStyles[static_cast<size_t>(property)];
    if (!kept) {
        // Set before the search, so that a miss is remembered too and not searched for again.
        kept = &noText;
        for (const auto& [state, properties] : styles.stateStyles) {
            if (const auto cascaded = properties.find(name); cascaded != properties.end()) {
                kept = &cascaded->second.value;
                break;
            }
        }
    }
    return *kept;
}

// Applies to all nodes. Remembered places need no clearing here, since the edit count is compared
// before they are used again.
void HtmlNode::setKeepsStyles(bool keeps)
{
    g_keepsStyles = keeps;
}

std::string HtmlNode::textContent() const
{
    std::string out;
    appendTextContent(out);
    return out;
}

void HtmlNode::appendTextContent(std::string& out) const
{
    // The text of comments and declarations is left out.
    if (isText() || isElement())
        out += m_text;
    for (const HtmlNodePtr& child : m_children)
        child->appendTextContent(out);
}

uint64_t HtmlNode::getEditCount()
{
    return editCount;
}

std::string HtmlNode::outerHTML() const
{
    std::string out;
    appendOuterHtml(out);
    return out;
}

void HtmlNode::appendOuterHtml(std::string& out) const
{
    // Returns nothing, which lets the cases below return its call directly.
    const auto write = [&out](const auto&... pieces) { (out.append(pieces), ...); };
    const auto writeChildren = [&] {
        for (const HtmlNodePtr& child : m_children)
            child->appendOuterHtml(out);
    };

    switch (m_type) {
    case HtmlNodeType::Text: return m_isExpression ? write("{{", m_text, "}}") : write(m_text);
    case HtmlNodeType::Comment: return write("<!--", m_text, "-->");
    case HtmlNodeType::Declaration: return write("<!", m_text, ">");
    case HtmlNodeType::Element: break;
    }
    if (m_tag == "root")
        return writeChildren();

    write("<", m_tag);
    for (const auto& [name, value] : m_attributes) {
        write(" ", name);
        // An attribute with an empty value is written as its bare name, as in <input disabled />.
        if (!value.empty())
            write("=\"", value, "\"");
    }
    if (m_children.empty() && m_text.empty())
        return write(" />");
    write(">");
    writeChildren();
    write(m_text, "</", m_tag, ">");
}

// A detached node is its own root.
HtmlNode& HtmlNode::getRoot()
{
    HtmlNode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return *node;
}

bool HtmlNode::isSelfOrDescendantOf(const HtmlNode& other) const
{
    const HtmlNode* node = this;
    while (node && node != &other)
        node = node->m_parent;
    return node != nullptr;
}

HtmlNode::Rank HtmlNode::getChildRank() const
{
    if (!m_parent)
        return {};
    m_parent->rankChildren();
    return m_childRank;
}

HtmlNode::Rank HtmlNode::getTypeRank() const
{
    if (!m_parent)
        return {};
    m_parent->rankChildren();
    return m_typeRank;
}

// Ranks all children at once and keeps the result until adopt or disown clears the flag. For the
// children a, text, b, a the elements get positions 1, 2, 3 of 3; by type the two a are 1 and 2 of
// 2, and b is 1 of 1.
void HtmlNode::rankChildren() const
{
    if (std::exchange(m_childrenRanked, true))
        return;
    int elements = 0;
    stdext::flat_map<std::string, int> elementsByTag;
    for (const HtmlNodePtr& child : m_children) {
        if (child->isElement()) {
            child->m_childRank.position = ++elements;
            child->m_typeRank.position = ++elementsByTag[child->m_tag];
        }
    }
    // Needs a second pass, because the totals are known after the first.
    for (const HtmlNodePtr& child : m_children) {
        child->m_childRank.count = elements;
        child->m_typeRank.count = elementsByTag[child->m_tag];
    }
}

void HtmlNode::insertChild(HtmlNodePtr child, size_t index)
{
    // Taking in itself or one of its ancestors would close a cycle, in which getRoot would not
    // end.
    if (!child || isSelfOrDescendantOf(*child))
        return;
    child->detach();
    // Clamped after the detach, which shortens the list if the child was already here: moving a to
    // index 3 in a, b, c leaves two children, so it goes to index 2.
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<ptrdiff_t>(index), std::move(child));
    adopt(index);
}

// Expects the child already in m_children and without old sibling links, since just the links to
// existing neighbours are set. `document` has to be the index of this tree's root.
void HtmlNode::adopt(size_t index, Index& document)
{
    HtmlNode& child = *m_children[index];
    child.m_parent = this;
    if (index > 0) {
        child.m_prevSibling = m_children[index - 1].get();
        child.m_prevSibling->m_nextSibling = &child;
    }
    if (index + 1 < m_children.size()) {
        child.m_nextSibling = m_children[index + 1].get();
        child.m_nextSibling->m_prevSibling = &child;
    }
    // The child may have been a root with an index of its own; from here on the tree's root
    // answers for it.
    child.m_index.reset();
    document.addSubtree(child);
    m_childrenRanked = false;
    ++editCount;
}

void HtmlNode::disown(HtmlNode& child)
{
    // Must come before the parent link is cut. This does not touch m_children, which is left to
    // the caller.
    documentIndex().removeSubtree(child);
    if (child.m_prevSibling)
        child.m_prevSibling->m_nextSibling = child.m_nextSibling;
    if (child.m_nextSibling)
        child.m_nextSibling->m_prevSibling = child.m_prevSibling;
    child.m_parent = child.m_prevSibling = child.m_nextSibling = nullptr;
    m_childrenRanked = false;
    ++editCount;
}

void HtmlNode::removeChild(const HtmlNodePtr& child)
{
    if (child && child->m_parent == this)
        child->detach();
}

void HtmlNode::detach()
{
    HtmlNode* parent = m_parent;
    if (!parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the node alive until the
    // function ends.
    const HtmlNodePtr self = shared_from_this();
    parent->disown(*this);
    std::erase(parent->m_children, self);
}

void HtmlNode::clearChildren()
{
    // The old list lives until the loop ends, so the siblings that disown relinks still exist.
    for (const HtmlNodePtr& child : std::exchange(m_children, {}))
        disown(*child);
}

// Created at the first request and held by the topmost node, so the path upwards is walked on each
// call.
HtmlNode::Index& HtmlNode::documentIndex()
{
    std::unique_ptr<Index>& index = getRoot().m_index;
    if (!index)
        index = std::make_unique<Index>();
    return *index;
}

// Searches the whole tree that this node stands in, not just what lies below it; the same goes for
// the two lookups that follow.
HtmlNode* HtmlNode::findElementById(std::string_view id)
{
    const auto& byId = documentIndex().byId;
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

std::span<HtmlNode* const> HtmlNode::findElementsByClass(std::string_view name)
{
    return Index::lookUp(documentIndex().byClass, name);
}

std::span<HtmlNode* const> HtmlNode::findElementsByTag(std::string_view tag)
{
    // Lowers the case of the argument alone, so it finds nodes whose own tag is in lower case.
    // Class names are compared as written.
    return Index::lookUp(documentIndex().byTag, stdext::lowercase(tag));
}
