#pragma once

#include "framework/qvml/qvml_node.h"

#include <unordered_set>

/// Adds many children to one node by the rules of QVMLNode::addChild, without comparing each new tag with all the
/// earlier ones. Nothing else may add children to the node, or rename them, meanwhile.
class QVMLChildAdder {
public:
    explicit QVMLChildAdder(QVMLNodePtr parent) : m_parent(std::move(parent)) {}

    const QVMLNodePtr& parent() const { return m_parent; }
    void add(const QVMLNodePtr& child);

private:
    QVMLNodePtr m_parent;
    /// The children's tags; empty until there are enough of them for this to pay.
    std::unordered_set<std::string> m_tags;
};
