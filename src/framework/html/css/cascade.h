#pragma once

#include "framework/html/css/style_sheet.h"
#include "framework/html/dom/html_node.h"

// Decides which declarations hold for each node and records them in its NodeStyles. There is no specificity: the
// declaration applied last wins, unless an earlier one is important. A node's own declarations beat them all.

/// Passes over nodes that have no widget (no HTML id) and nodes whose styles were applied already.
void applyStyleSheet(const HtmlNodePtr& root, const css::StyleSheet& sheet);

/// A leading "*", the mark of a bound property, does not count.
bool isInheritedProperty(std::string_view property);

/// Hands a value to the node's descendants, stopping at each that has a value of its own.
/// `source` is the HTML id of the node that declared it.
void propagateInheritedStyle(const std::string& source, HtmlNode& node, std::string_view state,
                             const std::string& property, const std::string& value);

/// Reads a "style" attribute. Names keep their letter case, and a value ends at its second colon.
void parseInlineStyle(std::string_view text, PropertyMap<std::string>& styles);

/// Turns attributes such as "bgcolor" and "align" into the node's own declarations, where neither its "style"
/// attribute nor a sheet has set the property. Gives the names of the attributes that are used up by this.
std::vector<std::string_view> collectPresentationalStyles(HtmlNode& node);
