/*
 * Records for each node which declaration holds for each property, separately for each state.
 * applyStyleSheet takes the rules in order and finds their nodes with querySelectorAll; replaces()
 * then decides between the new declaration and the one held. Inherited properties are written
 * straight into the descendants' maps at that moment, so reading a node's style later needs no
 * walk up the tree. Sheets must therefore be applied in their order of precedence, the weakest
 * first.
 */
#include "framework/html/css/cascade.h"

#include "framework/html/css/query.h"
#include "framework/util/strings.h"

#include <algorithm>

namespace {

constexpr std::string_view inheritedProperties[] = {
    "color",          "cursor",       "direction",   "font",           "font-family",  "font-scale", "font-size",
    "font-style",     "font-variant", "font-weight", "letter-spacing", "line-height",  "text-align", "text-indent",
    "text-transform", "unicode-bidi", "white-space", "word-spacing",   "writing-mode", "hyphens",    "text-lang"};

// An important value gives way only if it came from "*" and the next is important too. Otherwise
// the later one wins, except that a plain "*" rule does not override a specific one: after "p
// {color: red}", "* {color: blue}" leaves a paragraph red.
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
            // A condition "hover" gives "$hover", and its negation "$!hover". Each state is listed
            // once, so that a rule naming it in several selectors is applied to it once.
            if (std::string state = (negated ? "$!" : "$") + name; std::ranges::count(states, state) == 0)
                states.push_back(std::move(state));
        }
    }
    if (states.empty())
        states.emplace_back(plainStyleState);
    return states;
}

/// What a rule applies to each node it matches, worked out once for the rule.
struct RuleDeclaration {
    // Refers into the sheet, so it must not outlive the rule.
    const css::Declaration& declaration;
    bool inherited; ///< Its property passes from a node to its descendants.
};

void applyDeclaration(HtmlNode& node, PropertyMap<StyleEntry>& held, std::string_view state,
                      const RuleDeclaration& applied, bool universal)
{
    const css::Declaration& declaration = applied.declaration;
    // The entry is made first and judged only if it was there before. A declaration that loses
    // returns early and passes nothing down either.
    const auto [entry, isNew] = held.try_emplace(declaration.property);
    const StyleEntry next{.important = declaration.important, .fromUniversal = universal};
    if (!isNew && !replaces(next, entry->second))
        return;
    entry->second = next;
    entry->second.value = declaration.value;
    // Values of a "*" rule are not handed down, since the rule matches the elements below by
    // itself.
    if (!universal && applied.inherited)
        propagateInheritedStyle(node.htmlId, node, state, declaration.property, declaration.value);
}

} // namespace

void applyStyleSheet(const HtmlNodePtr& root, const css::StyleSheet& sheet)
{
    std::vector<RuleDeclaration> declarations;
    for (const css::Rule& rule : sheet.rules) {
        // A rule without declarations records nothing, not even an empty set for its state.
        if (rule.declarations.empty())
            continue;
        // The list is queried as a whole, so a node that matches several of its selectors gets the
        // declarations once. Only a list that is exactly "*" counts as universal; "*,p" does not.
        const std::string selectors = stdext::join(rule.selectors, ",");
        const bool universal = selectors == "*";
        const std::vector<std::string> states = statesOf(rule);
        declarations.clear();
        for (const css::Declaration& declaration : rule.declarations)
            declarations.push_back({declaration, isInheritedProperty(declaration.property)});
        for (const HtmlNodePtr& node : querySelectorAll(root, selectors)) {
            if (node->htmlId.empty() || node->styles.stylesApplied)
                continue;
            for (const std::string& state : states) {
                // Passing a value down writes the descendants' maps, never this node's, so the reference holds.
                PropertyMap<StyleEntry>& held = node->styles.stateStyles[state];
                for (const RuleDeclaration& declaration : declarations)
                    applyDeclaration(*node, held, state, declaration, universal);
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
    // Elements remember what they hand down, so that fragments added below them later can take it
    // over. Text has no such use for it.
    if (node.isElement())
        node.styles.inheritedStyles[state][property] = value;
    for (const HtmlNodePtr& child : node.getChildren()) {
        // A child with a firm value keeps it, and its subtree is left alone, as that follows the
        // child. A value that was merely inherited is overwritten, so the latest declaration above
        // gets through.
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
        // A piece without a colon is dropped, and a repeated name keeps its last value: "color:
        // red; bold; color: blue" gives only a blue color.
        if (pieces.size() >= 2)
            styles[std::string(stdext::trimmed(pieces[0]))] = stdext::trimmed(pieces[1]);
    }
}
