#include "framework/qvml/qvml_node.h"

#include "framework/qvml/qvml_child_index.h"
#include "framework/qvml/qvml_emitter.h"

#include <algorithm>
#include <atomic>

namespace {

/// Below this many children a scan costs less than the index would, in time and in memory.
constexpr size_t indexedChildren = 32;

/// Counts the renames of nodes that an index lists. Any tree on any thread may rename one, and every index built
/// before that rename is built again when next used.
std::atomic<std::uint64_t> listedRenames{0};

std::uint64_t renamesSoFar()
{
    return listedRenames.load(std::memory_order_relaxed);
}

} // namespace

QVMLNode::QVMLNode() = default;

QVMLNode::~QVMLNode() = default;

QVMLNodePtr QVMLNode::create(std::string tag)
{
    auto node = std::make_shared<QVMLNode>();
    node->m_tag = std::move(tag);
    return node;
}

QVMLNodePtr QVMLNode::createKey(std::string tag, std::string value)
{
    QVMLNodePtr node = create(std::move(tag));
    node->m_value = std::move(value);
    node->m_unique = true;
    return node;
}

void QVMLNode::setTag(std::string tag)
{
    if (m_listed && tag != m_tag)
        listedRenames.fetch_add(1, std::memory_order_relaxed);
    m_tag = std::move(tag);
}

QVMLChildIndex* QVMLNode::currentIndex() const
{
    if (m_index && m_index->renames() != renamesSoFar())
        m_index.reset();
    return m_index.get();
}

const QVMLChildIndex* QVMLNode::index() const
{
    if (currentIndex() || m_children.size() < indexedChildren)
        return m_index.get();
    // Counted before the listing, so that a rename made meanwhile elsewhere makes it look again.
    m_index = std::make_unique<QVMLChildIndex>(m_children, renamesSoFar());
    for (const QVMLNodePtr& child : m_children)
        child->m_listed = true;
    return m_index.get();
}

bool QVMLNode::hasChildren() const
{
    return !std::ranges::all_of(m_children, &QVMLNode::isNull);
}

QVMLNodeList QVMLNode::children() const
{
    QVMLNodeList visible = m_children;
    std::erase_if(visible, [](const QVMLNodePtr& child) { return child->m_null; });
    return visible;
}

QVMLNodeSnapshot QVMLNode::childrenSnapshot() const
{
    QVMLNodeSnapshot visible;
    for (const QVMLNodePtr& child : m_children) {
        if (!child->m_null)
            visible.push_back(child);
    }
    return visible;
}

QVMLNodePtr QVMLNode::findChild(std::string_view tag) const
{
    if (const QVMLChildIndex* byTag = index()) {
        const size_t position = byTag->find(tag, [&](size_t at) { return !m_children[at]->m_null; });
        return position == QVMLChildIndex::none ? nullptr : m_children[position];
    }
    for (const QVMLNodePtr& child : m_children) {
        if (!child->m_null && child->m_tag == tag)
            return child;
    }
    return nullptr;
}

QVMLNodePtr QVMLNode::requireChild(std::string_view tag) const
{
    QVMLNodePtr child = findChild(tag);
    if (!child)
        throw QVMLException(*this, fmt::format("child node with tag '{}' not found", tag));
    return child;
}

size_t QVMLNode::findReplacedPosition(const QVMLNode& added) const
{
    if (added.m_tag.empty())
        return notFound;
    if (const QVMLChildIndex* byTag = index()) {
        const size_t position =
            byTag->find(added.m_tag, [&](size_t at) { return added.m_unique || m_children[at]->m_unique; });
        return position == QVMLChildIndex::none ? notFound : position;
    }
    const auto found = std::ranges::find_if(m_children, [&](const QVMLNodePtr& old) {
        return (old->m_unique || added.m_unique) && old->m_tag == added.m_tag;
    });
    return found == m_children.end() ? notFound : static_cast<size_t>(found - m_children.begin());
}

QVMLNodePtr QVMLNode::findReplaced(const QVMLNode& added) const
{
    const size_t position = findReplacedPosition(added);
    return position == notFound ? nullptr : m_children[position];
}

void QVMLNode::addChild(const QVMLNodePtr& child)
{
    addChildAt(findReplacedPosition(*child), child);
}

void QVMLNode::addChildAt(size_t place, const QVMLNodePtr& child)
{
    if (place == notFound) {
        appendChild(child);
        return;
    }

    // The argument may be an element of the list that is about to change.
    QVMLNodePtr added = child;
    added->m_unique = true;
    if (m_children[place]->hasChildren() && added->hasChildren())
        added->inheritFrom(*m_children[place]);

    const QVMLChildIndex* byTag = currentIndex();
    if (byTag && byTag->first(added->m_tag) == place && byTag->next(place) == QVMLChildIndex::none) {
        // The only one of its tag: the positions stay as they are.
        added->m_listed = true;
        m_children[place] = std::move(added);
        return;
    }

    // An empty slot holds the place while the namesakes go.
    m_index.reset();
    m_children[place].reset();
    std::erase_if(m_children, [&](const QVMLNodePtr& other) { return other && other->m_tag == added->m_tag; });
    *std::ranges::find(m_children, QVMLNodePtr()) = std::move(added);
}

void QVMLNode::inheritFrom(const QVMLNode& replaced)
{
    const QVMLNodePtr merged = replaced.clone();
    merged->merge(asQVMLNode());
    m_value = std::move(merged->m_value);
    m_unique = merged->m_unique;
    m_null = merged->m_null;
    m_children = std::move(merged->m_children);
    // The merged clone listed the very children taken over, in the same order.
    m_index = std::move(merged->m_index);
    if (m_index)
        m_index->rebind(m_children);
}

void QVMLNode::appendChild(QVMLNodePtr child)
{
    QVMLChildIndex* byTag = currentIndex();
    if (byTag)
        child->m_listed = true;
    m_children.push_back(std::move(child));
    if (!byTag)
        return;
    try {
        byTag->appended();
    } catch (...) {
        // An index that missed the child would answer for the wrong positions: drop both, as if never added.
        m_index.reset();
        m_children.pop_back();
        throw;
    }
}

void QVMLNode::eraseChildAt(size_t position)
{
    if (QVMLChildIndex* byTag = currentIndex())
        byTag->erasing(position);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(position));
}

void QVMLNode::appendValue(std::string rawValue)
{
    QVMLNodePtr item = create();
    item->m_value = std::move(rawValue);
    appendChild(std::move(item));
}

void QVMLNode::removeChild(const QVMLNodePtr& child)
{
    if (!child)
        return;
    if (const QVMLChildIndex* byTag = index()) {
        if (const size_t position = byTag->find(child->m_tag, [&](size_t at) { return m_children[at] == child; });
            position != QVMLChildIndex::none)
            eraseChildAt(position);
        return;
    }
    if (const auto place = std::ranges::find(m_children, child); place != m_children.end())
        eraseChildAt(static_cast<size_t>(place - m_children.begin()));
}

void QVMLNode::clearChildren()
{
    m_index.reset();
    m_children.clear();
}

void QVMLNode::merge(const QVMLNodePtr& other)
{
    setTag(other->m_tag);
    m_source = other->m_source;
    // Adding to this node changes no other node's list, so only a merge of the node into itself walks a copy. The
    // other node is held here: the reference may name one of this node's children, which an addition replaces.
    if (other.get() != this) {
        const QVMLNodePtr held = other; // NOLINT(performance-unnecessary-copy-initialization): keeps it alive
        // Room for every key at once, of which some may replace keys held; growing as appending would, so that many
        // small merges into one node stay linear.
        if (const size_t needed = m_children.size() + held->m_children.size(); needed > m_children.capacity())
            m_children.reserve(std::max(needed, 2 * m_children.capacity()));
        for (const QVMLNodePtr& child : held->m_children)
            addChild(child->clone());
        return;
    }
    const QVMLNodeList additions = other->m_children;
    for (const QVMLNodePtr& child : additions)
        addChild(child->clone());
}

void QVMLNode::mergeShared(const QVMLNodePtr& other)
{
    if (other.get() == this)
        return merge(other);
    setTag(other->m_tag);
    m_source = other->m_source;
    const QVMLNodePtr held = other; // NOLINT(performance-unnecessary-copy-initialization): keeps it alive
    if (const size_t needed = m_children.size() + held->m_children.size(); needed > m_children.capacity())
        m_children.reserve(std::max(needed, 2 * m_children.capacity()));
    for (const QVMLNodePtr& child : held->m_children)
        addSharedChild(child);
}

void QVMLNode::addSharedChild(const QVMLNodePtr& child)
{
    // A child that takes a namesake's place is made unique, and takes over the namesake's children when both have
    // some: that one is copied, as the node that it comes from must not change.
    const size_t place = findReplacedPosition(*child);
    const bool changesChild =
        place != notFound && (!child->m_unique || (m_children[place]->hasChildren() && child->hasChildren()));
    addChildAt(place, changesChild ? child->clone() : child);
}

QVMLNodePtr QVMLNode::clone() const
{
    return cloneSharing([](const QVMLNode&) { return true; });
}

std::string QVMLNode::emit() const
{
    return qvml::emitNode(*this);
}
