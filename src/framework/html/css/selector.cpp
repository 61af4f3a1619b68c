/*
 * Turns selector text into the step lists that describe which nodes match. A list is cut at its
 * outer commas, and each piece goes to a SelectorParser, which cuts it at combinators into
 * compounds, reads their tests and calls itself for the arguments of pseudo-classes. Malformed
 * parts are passed over, while a selector beyond the depth or length limit is dropped whole
 * through m_rejected. The nth formulas are both read and evaluated here.
 */
#include "framework/html/css/selector.h"

#include "framework/html/dom/text_scanner.h"

#include <cstdint>

namespace css {
namespace {

using Kind = PseudoClass::Kind;

template<class Value>
struct Named {
    std::string_view name;
    Value value;
};

constexpr Named<Kind> plainPseudoClasses[] = {
    {"hover", Kind::Never},
    {"focus", Kind::Never},
    {"focus-visible", Kind::Never},
    {"focus-within", Kind::Never},
    {"active", Kind::Never},
    {"node-all", Kind::Nodes},
    {"all-node", Kind::Nodes},
    {"nodes", Kind::Nodes},
    {"disabled", Kind::Disabled},
    {"enabled", Kind::Enabled},
    {"checked", Kind::Checked},
    {"root", Kind::Root},
    {"scope", Kind::Scope},
    {"empty", Kind::Empty},
    {"first-child", Kind::FirstChild},
    {"last-child", Kind::LastChild},
    {"only-child", Kind::OnlyChild},
    {"first-of-type", Kind::FirstOfType},
    {"last-of-type", Kind::LastOfType},
    {"only-of-type", Kind::OnlyOfType},
};

// These names count when a parenthesis follows. A bare "not" or a "hover(x)" is in neither fitting
// table and becomes Kind::Always.
constexpr Named<Kind> functionalPseudoClasses[] = {
    {"nth-child", Kind::NthChild},
    {"nth-last-child", Kind::NthLastChild},
    {"nth-of-type", Kind::NthOfType},
    {"nth-last-of-type", Kind::NthLastOfType},
    {"not", Kind::Not},
    {"is", Kind::Is},
    {"where", Kind::Is},
    {"has", Kind::Has},
};

// The order matters, since acceptAny takes the first name that fits: with "=" in front of "==",
// the text "==b" would be read as "=" and the value "=b".
constexpr Named<AttributeOperator> attributeOperators[] = {
    {"==", AttributeOperator::Exists},    {"=", AttributeOperator::Equals},  {"~=", AttributeOperator::Includes},
    {"^=", AttributeOperator::Prefix},    {"$=", AttributeOperator::Suffix}, {"*=", AttributeOperator::Substring},
    {"|=", AttributeOperator::DashMatch},
};

constexpr Named<Combinator> combinators[] = {
    {">", Combinator::Child}, {"+", Combinator::NextSibling}, {"~", Combinator::SubsequentSibling}};

// Compares exactly, so a name in capitals counts as unknown.
template<size_t count>
Kind kindOf(const Named<Kind> (&table)[count], std::string_view name)
{
    const auto found = std::ranges::find(table, name, &Named<Kind>::name);
    return found == std::end(table) ? Kind::Always : found->value;
}

/// Passes over the first of the table's names that comes next.
template<class Value, size_t count>
std::optional<Value> acceptAny(TextScanner& input, const Named<Value> (&table)[count])
{
    for (const auto& [name, value] : table) {
        if (input.accept(name))
            return value;
    }
    return std::nullopt;
}

/// Stops in front of the first of `stops` outside parentheses and square brackets. Queries know no quotes here.
std::string_view takeUntilOutsideBrackets(TextScanner& input, std::string_view stops)
{
    // Each bracket is counted before the stop test, so "a:is(b,c),d" is cut at the second comma,
    // where both counts are back at zero. A surplus closing bracket makes a count negative, and
    // stops are then ignored until an opening one evens it out.
    ptrdiff_t parentheses = 0;
    ptrdiff_t brackets = 0;
    return input.takeWhile([&](char c) {
        parentheses += (c == '(') - (c == ')');
        brackets += (c == '[') - (c == ']');
        return parentheses != 0 || brackets != 0 || stops.find(c) == std::string_view::npos;
    });
}

// Empty pieces stay in: "a,,b" gives three. The callers drop them, because they parse to no steps.
// The views point into `list`.
std::vector<std::string_view> splitQueryList(std::string_view list)
{
    std::vector<std::string_view> selectors;
    for (TextScanner input(list); !input.atEnd(); input.take())
        selectors.push_back(takeUntilOutsideBrackets(input, ","));
    return selectors;
}

// Expects the input just behind the "[" and leaves it behind the "]".
AttributeSelector parseAttributeSelector(TextScanner& input)
{
    AttributeSelector selector;
    input.takeWhile(stdext::is_space);
    selector.name = stdext::lowercase(input.takeUntilAny("]=~^$*| \t\n\v\f\r"));
    input.takeWhile(stdext::is_space);
    if (const auto comparison = acceptAny(input, attributeOperators)) {
        selector.comparison = *comparison;
        input.takeWhile(stdext::is_space);
        selector.value = input.atQuote() ? input.takeThrough(input.take()) : stdext::rtrimmed(input.takeUntilAny("]"));
    }
    // Also passes over what stands between a closing quote and the bracket, as the "i" in
    // [type="a" i].
    input.takeThrough("]");
    return selector;
}

/// Parses one selector of a list, with the selectors in its arguments.
class SelectorParser {
public:
    ComplexSelector parse(std::string_view text)
    {
        // Checked before any recursion, so that hostile nesting cannot use up the stack.
        m_rejected = nestsTooDeeply(text);
        ComplexSelector selector = parseComplexSelector(text, 0);
        return m_rejected ? ComplexSelector() : std::move(selector);
    }

private:
    ComplexSelector parseComplexSelector(std::string_view text, int depth)
    {
        // Parentheses inside quotes can hide the real depth from nestsTooDeeply.
        m_rejected |= depth > maxSelectorDepth;
        ComplexSelector selector;
        // A combinator belongs to the compound on its right. The last of several in a row wins,
        // one at the end of the text is dropped, and one at the start stays with the first
        // compound, as in ":has(> b)".
        Combinator pending = Combinator::Descendant;
        for (TextScanner input(text); !input.atEnd() && !m_rejected;) {
            if (const auto combinator = acceptAny(input, combinators)) {
                pending = *combinator;
            } else if (input.takeWhile(stdext::is_space).empty()) {
                const std::string_view compound = takeUntilOutsideBrackets(input, ">+~ \t\n\v\f\r");
                selector.steps.push_back({parseCompoundSelector(compound, depth), pending});
                pending = Combinator::Descendant;
                m_rejected |= selector.steps.size() > maxSelectorCompounds;
            }
        }
        // "a > b c" is read as a, b (Child), c (Descendant) and becomes c, b, a. Each combinator
        // then leads from its own step to the next one in the vector.
        std::ranges::reverse(selector.steps);
        return selector;
    }

    CompoundSelector parseCompoundSelector(std::string_view text, int depth)
    {
        CompoundSelector compound;
        TextScanner input(text);
        // A "*" is no letter, so it falls through to the default case below and adds no test.
        if (stdext::is_alpha(input.peek()))
            compound.tag = stdext::lowercase(input.takeWhile(isIdentifierByte));
        while (!input.atEnd()) {
            switch (input.take().front()) {
            case '.':
                if (const std::string_view name = input.takeWhile(isIdentifierByte); !name.empty())
                    compound.classes.emplace_back(name);
                break;
            // The last id wins: "#a#b" tests for "b".
            case '#': compound.id = input.takeWhile(isIdentifierByte); break;
            case '[': compound.attributes.push_back(parseAttributeSelector(input)); break;
            case ':': compound.pseudoClasses.push_back(parsePseudoClass(input, depth)); break;
            default: break;
            }
        }
        return compound;
    }

    PseudoClass parsePseudoClass(TextScanner& input, int depth)
    {
        // "::before" arrives here twice, first with an empty name and then with "before". Both are
        // unknown and hold for every element.
        const std::string_view name = input.takeWhile(isIdentifierByte);
        if (input.peek() != '(')
            return {kindOf(plainPseudoClasses, name)};

        const std::string_view mark = input.rest();
        input.takeBracketed('(', ')');
        // Taken with its brackets to tell whether the closing one is there. An unclosed argument
        // makes the pseudo-class hold for every element.
        const std::string_view written = input.since(mark);
        if (!written.ends_with(')'))
            return {};
        const std::string_view argument = written.substr(1, written.size() - 2);

        PseudoClass pseudoClass{kindOf(functionalPseudoClasses, name)};
        // Drops arguments without steps, which keeps the promise made at PseudoClass::arguments.
        const auto addArgument = [&](std::string_view text) {
            if (ComplexSelector selector = parseComplexSelector(text, depth + 1); !selector.steps.empty())
                pseudoClass.arguments.push_back(std::move(selector));
        };
        if (pseudoClass.kind == Kind::Has)
            addArgument(argument);
        else if (pseudoClass.kind == Kind::Not || pseudoClass.kind == Kind::Is)
            std::ranges::for_each(splitQueryList(argument), addArgument);
        else
            pseudoClass.nth = NthPattern::parse(argument);
        return pseudoClass;
    }

    bool m_rejected = false;
};

} // namespace

NthPattern NthPattern::parse(std::string_view text)
{
    std::string formula = stdext::lowercase(text);
    stdext::erase_whitespace(formula);
    if (formula == "odd" || formula == "even")
        return {2, formula == "odd" ? 1 : 0};
    const size_t n = formula.find('n');
    // A plain number is a step of 0: "5" holds for position 5 alone. Unreadable text gives {0, 0},
    // which fits nothing because positions start at 1.
    if (n == std::string::npos)
        return {0, leadingInteger(formula).value_or(0)};

    const std::string factor = formula.substr(0, n);
    // A missing number before the n means 1, so "n" gives step 1 and "-n" gives step -1.
    const auto step = leadingInteger(factor.empty() || factor == "+" || factor == "-" ? factor + "1" : factor);
    const auto offset = n + 1 == formula.size() ? 0 : leadingInteger(formula.substr(n + 1));
    return step && offset ? NthPattern{*step, *offset} : NthPattern();
}

bool NthPattern::matches(int position) const
{
    // Widened first, since subtracting a large negative offset would overflow an int. With step -1
    // and offset 3, position 2 gives -1 / -1 = 1 and holds, while position 4 gives 1 / -1 = -1 and
    // does not.
    const int64_t distance = int64_t{position} - offset;
    return step == 0 ? distance == 0 : distance % step == 0 && distance / step >= 0;
}

bool CompoundSelector::hasNodePseudoClass() const
{
    // Looks at the compound's own pseudo-classes, not at those inside arguments.
    return std::ranges::count(pseudoClasses, Kind::Nodes, &PseudoClass::kind) > 0;
}

std::vector<ComplexSelector> parseSelectorList(std::string_view list)
{
    std::vector<ComplexSelector> selectors;
    for (const std::string_view text : splitQueryList(list)) {
        if (ComplexSelector selector = SelectorParser().parse(text); !selector.steps.empty())
            selectors.push_back(std::move(selector));
    }
    return selectors;
}

bool nestsTooDeeply(std::string_view selector)
{
    int depth = 0;
    return std::ranges::any_of(selector, [&depth](char c) {
        // Held at zero so that stray closing parentheses cannot make up for later opening ones.
        depth = std::max(0, depth + (c == '(') - (c == ')'));
        return depth > maxSelectorDepth;
    });
}

} // namespace css
