#pragma once

#include <optional>
#include <string>

class QVMLNode;

namespace qvml {

/// The node and its subtree, without a final line feed, in a form that parses back to the same text values
/// wherever `findUnwritable` finds nothing.
std::string emitNode(const QVMLNode& node);

/// What in the node's subtree would not read back as it stands once written: a tag that the reader would take for
/// indentation, a comment, a list item or another tag; a text that no written form carries; or repeated tags that
/// would fold into one. None when the whole subtree reads back with the same tags, values and shape.
std::optional<std::string> findUnwritable(const QVMLNode& node);

} // namespace qvml
