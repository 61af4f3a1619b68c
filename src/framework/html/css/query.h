#pragma once

#include "framework/html/dom/html_node.h"

// Logic thread only. Any bytes are accepted as a selector list; what makes no sense finds nothing.

/// The matching nodes below `root`, each once. They come selector by selector: in the order of the document's
/// index where the selector ends in an id, a class or a tag, and otherwise last child first.
std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& root, std::string_view selectors);

/// The first of those nodes, or null.
HtmlNodePtr querySelector(const HtmlNodePtr& root, std::string_view selectors);
