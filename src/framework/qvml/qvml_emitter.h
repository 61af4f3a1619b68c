#pragma once

#include <string>

class QVMLNode;

namespace qvml {

/// The node and its subtree, without a final line feed, in a form that parses back to the same text values.
std::string emitNode(const QVMLNode& node);

} // namespace qvml
