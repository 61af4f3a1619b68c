/*
 * Adds children plainly while they are few, then remembers their tags to spare new ones the
 * search.
 */
#include "framework/qvml/qvml_child_adder.h"

void QVMLChildAdder::add(const QVMLNodePtr& child)
{
    constexpr size_t fewChildren = 64;
    if (child->tag().empty() || (m_tags.empty() && m_parent->size() < fewChildren)) {
        m_parent->addChild(child);
        return;
    }

    if (m_tags.empty()) {
        for (const QVMLNodePtr& sibling : m_parent->allChildren())
            m_tags.insert(sibling->tag());
    }
    // The set's own copy of the tag survives the clearing below.
    const auto [tag, isNew] = m_tags.insert(child->tag());
    // A node without a tag is appended without a search.
    if (isNew)
        child->setTag({});
    m_parent->addChild(child);
    child->setTag(*tag);
}
