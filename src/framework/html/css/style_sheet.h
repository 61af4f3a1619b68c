#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace css {

struct Declaration {
    std::string property; ///< In lower case and without a leading "--".
    std::string value;
    bool important = false;
};

/// A state pseudo-class such as ":hover". It selects no nodes; it puts the rule under that widget state.
struct StateCondition {
    std::string name;
    bool negated = false;
};

struct Rule {
    /// Never empty. Each is without its state pseudo-classes, and "*" when nothing else remains.
    std::vector<std::string> selectors;
    /// One list for each selector.
    std::vector<std::vector<StateCondition>> stateConditions;
    std::vector<Declaration> declarations;
};

/// The rules stand in the order of the text, which is all the ranking there is.
struct StyleSheet {
    std::vector<Rule> rules;
};

/// Any bytes parse: what is malformed is dropped. The rules inside an at-rule block apply whatever its condition.
StyleSheet parse(std::string_view text);

} // namespace css
