#include "framework/qvml/qvml_node.h"

#include "framework/qvml/qvml_child_adder.h"
#include "framework/qvml/qvml_emitter.h"

#include <algorithm>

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

QVMLNodePtr QVMLNode::findChild(std::string_view tag) const
{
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

void QVMLNode::addChild(const QVMLNodePtr& child)
{
    const auto isReplaced = [&](const QVMLNodePtr& old) {
        return (old->m_unique || child->m_unique) && old->m_tag == child->m_tag;
    };
    const auto place = child->m_tag.empty() ? m_children.end() : std::ranges::find_if(m_children, isReplaced);
    if (place == m_children.end()) {
        m_children.push_back(child);
        return;
    }

    // The argument may be an element of the list that is about to change.
    QVMLNodePtr added = child;
    added->m_unique = true;
    if ((*place)->hasChildren() && added->hasChildren())
        added->inheritFrom(**place);

    // An empty slot holds the place while the namesakes go.
    place->reset();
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
}

void QVMLNode::appendValue(std::string rawValue)
{
    m_children.emplace_back(create())->m_value = std::move(rawValue);
}

void QVMLNode::removeChild(const QVMLNodePtr& child)
{
    if (const auto place = std::ranges::find(m_children, child); place != m_children.end())
        m_children.erase(place);
}

void QVMLNode::merge(const QVMLNodePtr& other)
{
    m_tag = other->m_tag;
    m_source = other->m_source;
    // A copy, because the other node may be this one or one of its children.
    const QVMLNodeList additions = other->m_children;
    for (const QVMLNodePtr& child : additions)
        addChild(child->clone());
}

QVMLNodePtr QVMLNode::clone() const
{
    QVMLNodePtr copy = create(m_tag);
    copy->m_value = m_value;
    copy->m_source = m_source;
    copy->m_unique = m_unique;
    copy->m_null = m_null;
    copy->m_children.reserve(m_children.size());
    QVMLChildAdder adder(copy);
    for (const QVMLNodePtr& child : m_children)
        adder.add(child->clone());
    return copy;
}

std::string QVMLNode::emit() const
{
    return qvml::emitNode(*this);
}
