#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace css {

inline constexpr int maxSelectorDepth = 32;
inline constexpr size_t maxSelectorCompounds = 256;

struct ComplexSelector;

enum class AttributeOperator { Exists, Equals, Includes, Prefix, Suffix, Substring, DashMatch };

struct AttributeSelector {
    std::string name;
    std::string value;
    AttributeOperator comparison = AttributeOperator::Exists;
};

/// The positions step * n + offset, for n from 0 up. The default holds for no position.
struct NthPattern {
    int step = 0;
    int offset = 0;

    /// Reads "odd", "even" or "an+b".
    static NthPattern parse(std::string_view text);
    bool matches(int position) const;
};

struct PseudoClass {
    enum class Kind {
        Always, ///< An unknown name holds for every element.
        Never,  ///< Nodes have no hover, focus or active state: style rules reach those through the widget.
        Nodes,  ///< Holds, and lets the compound match text nodes too.
        Disabled,
        Enabled,
        Checked,
        Root,
        Scope,
        Empty,
        FirstChild,
        LastChild,
        OnlyChild,
        FirstOfType,
        LastOfType,
        OnlyOfType,
        NthChild,
        NthLastChild,
        NthOfType,
        NthLastOfType,
        Not,
        Is,
        Has,
    };

    Kind kind = Kind::Always;
    NthPattern nth;
    std::vector<ComplexSelector> arguments; ///< None is without steps.
};

/// An empty tag or id is not tested.
struct CompoundSelector {
    std::string tag;
    std::string id;
    std::vector<std::string> classes;
    std::vector<AttributeSelector> attributes;
    std::vector<PseudoClass> pseudoClasses;

    bool hasNodePseudoClass() const;
};

enum class Combinator { Descendant, Child, NextSibling, SubsequentSibling };

struct SelectorStep {
    CompoundSelector compound;
    Combinator combinator = Combinator::Descendant; ///< How the next step's element relates to this one's.
};

struct ComplexSelector {
    std::vector<SelectorStep> steps; ///< From right to left: the first describes the selected element.
};

/// Any bytes parse. Selectors that are empty or pass the two limits are left out, so each result has a step.
std::vector<ComplexSelector> parseSelectorList(std::string_view list);

bool nestsTooDeeply(std::string_view selector);

} // namespace css
