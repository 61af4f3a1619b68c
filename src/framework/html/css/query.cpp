/*
 * Finds the nodes below a root that match a list of CSS selectors. The list is parsed once and
 * cached; a Query then runs its selectors one after the other, narrowing the candidates by id,
 * class or tag where it can. Each candidate is matched from the subject, the rightmost compound,
 * back along the combinators. Ancestor, sibling and ":has" searches remember their answers by node
 * and step, which keeps long chains cheap but requires the tree and the parsed selectors to stay
 * unchanged during the query.
 */
#include "framework/html/css/query.h"

#include "framework/html/css/selector.h"
#include "framework/util/flat_map.h"
#include "framework/util/strings.h"

#include <algorithm>

using namespace css;

namespace {

bool matchesAttribute(const HtmlNode& node, const AttributeSelector& selector)
{
    // Asks for presence alone, so an attribute with an empty value matches too.
    if (selector.comparison == AttributeOperator::Exists)
        return node.hasAttribute(selector.name);
    const std::string& value = node.getAttribute(selector.name);
    const std::string& wanted = selector.value;
    switch (selector.comparison) {
    case AttributeOperator::Exists: return true;
    case AttributeOperator::Equals: return value == wanted;
    // Compares whole words: "b" is found in "a b" but not in "ab".
    case AttributeOperator::Includes: return std::ranges::count(stdext::split(value, stdext::whitespace), wanted) > 0;
    case AttributeOperator::Prefix: return value.starts_with(wanted);
    case AttributeOperator::Suffix: return value.ends_with(wanted);
    case AttributeOperator::Substring: return stdext::contains(value, wanted);
    // "en" matches "en" and "en-US", but not "english".
    case AttributeOperator::DashMatch: return value == wanted || value.starts_with(wanted + "-");
    }
    return false;
}

bool isFlagged(const HtmlNode& node, std::string_view attribute, std::string_view ariaAttribute)
{
    const std::string& aria = node.getAttribute(ariaAttribute);
    // The plain attribute counts by being there, whatever its value; the ARIA one must say "true"
    // or "1".
    return node.hasAttribute(attribute) || aria == "true" || aria == "1";
}

bool isContent(const HtmlNodePtr& node)
{
    // Empty text does not count, but text made of spaces does.
    return node->isElement() || (node->isText() && !node->getText().empty());
}

int fromLast(HtmlNode::Rank rank)
{
    // Counts from 1 at the end: in a group of 5, position 5 gives 1 and position 2 gives 4.
    return rank.count - rank.position + 1;
}

HtmlNode* previousElement(const HtmlNode& node)
{
    // Steps over text and other nodes that are no elements, as sibling combinators relate elements
    // only.
    HtmlNode* sibling = node.getPrevSibling();
    while (sibling && !sibling->isElement())
        sibling = sibling->getPrevSibling();
    return sibling;
}

/// One query. The tree does not change meanwhile, so what a search found stays true, and no selector backtracks.
class Query {
public:
    explicit Query(HtmlNode& scope) : m_scope(scope) {}

    /// Calls `found` for each match until it returns true.
    template<class Found>
    bool run(const ComplexSelector& selector, Found found)
    {
        // The scope itself is never a result, though it may still match an ancestor step of the
        // selector.
        const auto offer = [&](HtmlNode& node) {
            return &node != &m_scope && matchesComplex(node, selector.steps) && found(node);
        };
        const CompoundSelector& subject = selector.steps.front().compound;
        // Such a subject can also match text nodes, so the whole subtree is walked instead of
        // using the lookups for elements.
        if (subject.hasNodePseudoClass())
            return m_scope.anyInSubtree(offer);

        // The lookups may give nodes outside the scope, so each one is checked.
        const auto inScope = [&](const HtmlNode* node) { return node && node->isSelfOrDescendantOf(m_scope); };
        if (!subject.id.empty()) {
            HtmlNode* node = m_scope.findElementById(subject.id);
            return inScope(node) && offer(*node);
        }
        const std::string_view firstClass = subject.classes.empty() ? std::string_view() : subject.classes.front();
        // The class is tried before the tag, and the first list with a node in scope is used. This
        // only narrows the candidates: offer() still tests the complete selector. If neither list
        // helps, the subtree is walked.
        for (const auto indexed : {m_scope.findElementsByClass(firstClass), m_scope.findElementsByTag(subject.tag)}) {
            if (std::ranges::any_of(indexed, inScope))
                return std::ranges::any_of(indexed, [&](HtmlNode* node) { return inScope(node) && offer(*node); });
        }
        return m_scope.anyInSubtree(offer);
    }

private:
    using Steps = std::span<const SelectorStep>;

    bool matchesComplex(HtmlNode& node, Steps steps)
    {
        if (!matchesCompound(node, steps.front().compound))
            return false;
        // Steps run from right to left, and each one's combinator leads to the next. For "ul > li
        // a" they are "a", "li", "ul": the "a" looks for an "li" among its ancestors, which then
        // checks its parent for "ul".
        const Steps rest = steps.subspan(1);
        if (rest.empty())
            return true;
        const auto matchesRest = [&](HtmlNode* other) { return other && matchesComplex(*other, rest); };
        switch (steps.front().combinator) {
        case Combinator::Child: return matchesRest(node.getParent());
        case Combinator::NextSibling: return matchesRest(previousElement(node));
        case Combinator::Descendant:
            return anyAlong(
                node, [](const HtmlNode& from) { return from.getParent(); }, rest);
        case Combinator::SubsequentSibling: return anyAlong(node, previousElement, rest);
        }
        return false;
    }

    /// Whether a node on the chain after `start` matches. The answer holds for each node passed on the way.
    bool anyAlong(const HtmlNode& start, HtmlNode* (*next)(const HtmlNode&), Steps steps)
    {
        bool found = false;
        HtmlNode* node = next(start);
        for (; node && !found; node = next(*node)) {
            // A known answer covers the rest of the chain from this node on, so the walk can stop
            // here.
            if (const auto known = m_searches.find(Search(node, steps.data())); known != m_searches.end()) {
                found = known->second;
                break;
            }
            found = matchesComplex(*node, steps);
        }
        // The loop has already moved one past a match, so the matching node gets the answer as
        // well. On a chain A, B, C where B matches, A and B are stored as true and C stays open.
        // If the chain ends without a match, all nodes walked are stored as false.
        for (HtmlNode* passed = next(start); passed != node; passed = next(*passed))
            m_searches[Search(passed, steps.data())] = found;
        return found;
    }

    bool anyBelow(HtmlNode& top, const ComplexSelector& selector)
    {
        // Keyed by the selector's first step. anyAlong() starts at the second step at the
        // earliest, so the two kinds of answer cannot mix in the shared map.
        const Search search(&top, selector.steps.data());
        if (const auto known = m_searches.find(search); known != m_searches.end())
            return known->second;
        const bool found = top.anyInSubtree(
            [&](HtmlNode& node) { return &node != &top && node.isElement() && matchesComplex(node, selector.steps); });
        return m_searches[search] = found;
    }

    bool matchesCompound(HtmlNode& node, const CompoundSelector& compound)
    {
        if (!node.isElement()) {
            // Text matches only a compound that consists of pseudo-classes, with one among them
            // that admits nodes of all kinds. Any tag, id, class or attribute test rules it out.
            return node.isText() && compound.hasNodePseudoClass() && compound.tag.empty() && compound.id.empty() &&
                   compound.classes.empty() && compound.attributes.empty();
        }
        if (!compound.tag.empty() && node.getTag() != compound.tag)
            return false;
        if (!compound.id.empty() && node.getAttribute("id") != compound.id)
            return false;
        const auto hasClass = [&](const std::string& name) { return std::ranges::count(node.getClasses(), name) > 0; };
        return std::ranges::all_of(compound.classes, hasClass) &&
               std::ranges::all_of(compound.attributes,
                                   [&](const auto& test) { return matchesAttribute(node, test); }) &&
               std::ranges::all_of(compound.pseudoClasses,
                                   [&](const auto& test) { return matchesPseudoClass(node, test); });
    }

    bool matchesPseudoClass(HtmlNode& node, const PseudoClass& test)
    {
        // The root has no siblings to be ranked among, so it is neither a first, last nor only
        // child.
        const bool isChild = node.getParent() != nullptr;
        const auto isSubjectOf = [&](const ComplexSelector& selector) {
            return matchesCompound(node, selector.steps.front().compound);
        };
        using enum PseudoClass::Kind;
        switch (test.kind) {
        case Always:
        case Nodes: return true;
        case Never: return false;
        case Disabled: return isFlagged(node, "disabled", "aria-disabled");
        // Everything not flagged as disabled counts as enabled, not just form controls.
        case Enabled: return !isFlagged(node, "disabled", "aria-disabled");
        case Checked: return isFlagged(node, "checked", "aria-checked");
        case Root: return !isChild;
        case Scope: return &node == &m_scope;
        case Empty: return std::ranges::none_of(node.getChildren(), isContent);
        case FirstChild: return isChild && node.getChildRank().position == 1;
        case LastChild: return isChild && fromLast(node.getChildRank()) == 1;
        case OnlyChild: return isChild && node.getChildRank().count == 1;
        case FirstOfType: return isChild && node.getTypeRank().position == 1;
        case LastOfType: return isChild && fromLast(node.getTypeRank()) == 1;
        case OnlyOfType: return isChild && node.getTypeRank().count == 1;
        case NthChild: return test.nth.matches(node.getChildRank().position);
        case NthLastChild: return test.nth.matches(fromLast(node.getChildRank()));
        case NthOfType: return test.nth.matches(node.getTypeRank().position);
        case NthLastOfType: return test.nth.matches(fromLast(node.getTypeRank()));
        case Not: return std::ranges::none_of(test.arguments, isSubjectOf);
        case Is: return std::ranges::any_of(test.arguments, isSubjectOf);
        case Has: return !test.arguments.empty() && anyBelow(node, test.arguments.front());
        }
        return false;
    }

    /// The node that a search starts from, and the step that it looks for.
    using Search = std::pair<const HtmlNode*, const SelectorStep*>;

    HtmlNode& m_scope;
    // Holds for this query only: the keys are addresses of nodes and steps, which may be reused
    // later. The selectors of one list share it.
    stdext::flat_map<Search, bool> m_searches;
};

/// Valid until the next call. Scripts put ids into their selectors, so the cache must not grow for ever.
const std::vector<ComplexSelector>& getParsedSelectors(std::string_view list)
{
    constexpr size_t capacity = 4096;
    static stdext::flat_map<std::string, std::vector<ComplexSelector>> cache;
    if (const auto known = cache.find(list); known != cache.end())
        return known->second;
    // Drops everything at once when full. Along with the insertion below, this is why a reference
    // from an earlier call must not be kept.
    if (cache.size() >= capacity)
        cache.clear();
    // The list is parsed before the entry is made, so a parse that throws leaves no empty entry
    // behind.
    return cache[std::string(list)] = parseSelectorList(list);
}

template<class Found>
void forEachMatch(const HtmlNodePtr& root, const std::vector<ComplexSelector>& selectors, Found found)
{
    // A null root simply has no matches.
    if (!root)
        return;
    // One query serves the whole list, and a callback that returns true ends the list, not just
    // the current selector.
    Query query(*root);
    for (const ComplexSelector& selector : selectors) {
        if (query.run(selector, found))
            return;
    }
}

template<class Found>
void forEachMatch(const HtmlNodePtr& root, std::string_view selectors, Found found)
{
    forEachMatch(root, getParsedSelectors(selectors), found);
}

/// One selector finds each node once.
bool mayFindTwice(const std::vector<ComplexSelector>& selectors)
{
    return selectors.size() > 1;
}

} // namespace

std::vector<HtmlNodePtr> querySelectorAll(const HtmlNodePtr& root, std::string_view selectors)
{
    std::vector<HtmlNodePtr> nodes;
    const std::vector<ComplexSelector>& parsed = getParsedSelectors(selectors);
    // A single selector needs no check for duplicates, which saves the set in the common case.
    if (!mayFindTwice(parsed)) {
        forEachMatch(root, parsed, [&](HtmlNode& node) {
            nodes.push_back(node.shared_from_this());
            return false;
        });
        return nodes;
    }
    // With several selectors the matches come grouped by selector, and a node that fits more than
    // one keeps its first place: for "p, .note", a "p" with class "note" is listed among the "p"
    // matches.
    stdext::flat_set<const HtmlNode*> listed;
    forEachMatch(root, parsed, [&](HtmlNode& node) {
        if (listed.insert(&node).second)
            nodes.push_back(node.shared_from_this());
        return false;
    });
    return nodes;
}

HtmlNodePtr querySelector(const HtmlNodePtr& root, std::string_view selectors)
{
    HtmlNodePtr first;
    forEachMatch(root, selectors, [&](HtmlNode& node) {
        // Takes ownership before the search stops. The result stays null if nothing matches.
        first = node.shared_from_this();
        return true;
    });
    return first;
}
