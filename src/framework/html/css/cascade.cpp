#include "framework/html/css/cascade.h"

#include "framework/html/css/query.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

constexpr std::string_view inheritedProperties[] = {
    "color",          "cursor",       "direction",   "font",           "font-family",  "font-scale", "font-size",
    "font-style",     "font-variant", "font-weight", "letter-spacing", "line-height",  "text-align", "text-indent",
    "text-transform", "unicode-bidi", "white-space", "word-spacing",   "writing-mode", "hyphens",    "text-lang"};

bool replaces(const StyleEntry& next, const StyleEntry& held)
{
    if (held.important)
        return held.fromUniversal && next.important;
    return next.important || held.fromUniversal || !next.fromUniversal;
}

/// One state pseudo-class anywhere in a rule puts its whole selector list under that state.
std::vector<std::string> statesOf(const css::Rule& rule)
{
    std::vector<std::string> states;
    for (const auto& conditions : rule.stateConditions) {
        for (const auto& [name, negated] : conditions) {
            if (std::string state = (negated ? "$!" : "$") + name; std::ranges::count(states, state) == 0)
                states.push_back(std::move(state));
        }
    }
    if (states.empty())
        states.emplace_back(plainStyleState);
    return states;
}

void applyDeclaration(HtmlNode& node, std::string_view state, const css::Declaration& declaration, bool universal)
{
    const StyleEntry next{.value = declaration.value, .important = declaration.important, .fromUniversal = universal};
    const auto [held, isNew] = node.styles.stateStyles[state].try_emplace(declaration.property);
    if (!isNew && !replaces(next, held->second))
        return;
    held->second = next;
    if (!universal && isInheritedProperty(declaration.property))
        propagateInheritedStyle(node.htmlId, node, state, declaration.property, declaration.value);
}

} // namespace

void applyStyleSheet(const HtmlNodePtr& root, const css::StyleSheet& sheet)
{
    for (const css::Rule& rule : sheet.rules) {
        const std::string selectors = stdext::join(rule.selectors, ",");
        const std::vector<std::string> states = statesOf(rule);
        for (const HtmlNodePtr& node : querySelectorAll(root, selectors)) {
            if (node->htmlId.empty() || node->styles.stylesApplied)
                continue;
            for (const std::string& state : states) {
                for (const css::Declaration& declaration : rule.declarations)
                    applyDeclaration(*node, state, declaration, selectors == "*");
            }
        }
    }
}

bool isInheritedProperty(std::string_view property)
{
    if (property.starts_with('*'))
        property.remove_prefix(1);
    return std::ranges::count(inheritedProperties, property) > 0;
}

void propagateInheritedStyle(const std::string& source, HtmlNode& node, std::string_view state,
                             const std::string& property, const std::string& value)
{
    if (node.isElement())
        node.styles.inheritedStyles[state][property] = value;
    for (const HtmlNodePtr& child : node.getChildren()) {
        const auto [held, isNew] = child->styles.stateStyles[state].try_emplace(property);
        if (isNew || !held->second.isFirm()) {
            held->second = {.value = value, .inheritedFrom = source};
            propagateInheritedStyle(source, *child, state, property, value);
        }
    }
}

void parseInlineStyle(std::string_view text, PropertyMap<std::string>& styles)
{
    for (const std::string& declaration : stdext::split(text, ";")) {
        const std::vector<std::string> pieces = stdext::split(stdext::trimmed(declaration), ":");
        if (pieces.size() >= 2)
            styles[std::string(stdext::trimmed(pieces[0]))] = stdext::trimmed(pieces[1]);
    }
}
