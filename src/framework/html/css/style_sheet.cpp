/*
 * Reads style sheet text into rules in the order of the text. Comments go first, then addBlocks
 * walks the blocks, descending into at-rules and handing the others to addRule. There each
 * selector is divided by a SelectorDivider into structural text, written so that the query parser
 * can read it, and a list of widget states, while the body is split into declarations.
 */
#include "framework/html/css/style_sheet.h"

#include "framework/html/css/selector.h"
#include "framework/html/dom/text_scanner.h"

namespace css {
namespace {

// Bounds the recursion of addBlocks. Rules inside 32 nested at-rules are kept, and a further level
// is skipped.
constexpr int maxAtRuleDepth = 32;

// "checked", "disabled" and "enabled" are tests on the node in a query, but in a style sheet they
// become conditions like the rest.
constexpr std::string_view stateConditionNames[] = {"hover",   "focus",    "active",  "focus-visible", "focus-within",
                                                    "checked", "disabled", "enabled", "pressed",       "dragging"};
// These stay in the selector text. A pseudo-class found neither here nor among the nth and
// list-taking names is dropped from it.
constexpr std::string_view structuralNames[] = {"first-child",  "last-child",    "only-child",
                                                "only-of-type", "first-of-type", "last-of-type",
                                                "empty",        "root",          "scope"};
constexpr std::string_view nthNames[] = {"nth-child", "nth-last-child", "nth-of-type", "nth-last-of-type"};

bool isNthPseudoClass(std::string_view name)
{
    return std::ranges::any_of(nthNames, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

bool isStructuralPseudoClass(std::string_view name)
{
    return isNthPseudoClass(name) || std::ranges::count(structuralNames, name) > 0;
}

// Unlike splitQueryList, this trims the pieces and leaves out the empty ones.
std::vector<std::string_view> splitSelectorList(std::string_view list)
{
    std::vector<std::string_view> selectors;
    for (TextScanner input(list); !input.atEnd(); input.take()) {
        if (const std::string_view selector = withoutBlanks(input.takeUntilTopLevel(',')); !selector.empty())
            selectors.push_back(selector);
    }
    return selectors;
}

/// Divides a selector into the text that decides which nodes it reaches and the states that it names.
class SelectorDivider {
public:
    void addTo(Rule& rule, std::string_view selector)
    {
        std::string structure = stripStatePseudoClasses(selector, false, 0);
        // A selector that nests too deeply stays as it is: queries reject it, so it reaches nothing.
        if (m_tooDeep || nestsTooDeeply(selector)) {
            structure = selector;
            m_conditions.clear();
        }
        // Both lists grow together, so that stateConditions[i] belongs to selectors[i].
        rule.selectors.push_back(std::move(structure));
        rule.stateConditions.push_back(std::move(m_conditions));
    }

private:
    // "a:hover > b:first-child" gives "a > b:first-child" and the condition "hover". `negated`
    // tells that the text stands inside a ":not".
    std::string stripStatePseudoClasses(std::string_view selector, bool negated, int depth)
    {
        std::string kept;
        for (TextScanner input(selector); !input.atEnd();) {
            const std::string_view mark = input.rest();
            if (input.accept("::"))
                continue;
            if (input.accept(":")) {
                kept += stripPseudoClass(input, negated, depth);
                continue;
            }
            // Attribute brackets and strings are taken whole, so that a colon inside them does not
            // start a pseudo-class.
            if (input.peek() == '[')
                input.takeBracketed('[', ']');
            else
                input.takeByteOrString();
            kept += input.since(mark);
        }
        const std::string_view structure = withoutBlanks(kept);
        return structure.empty() ? "*" : std::string(structure);
    }

    std::string stripPseudoClass(TextScanner& input, bool negated, int depth)
    {
        // The lower case carries over into the kept text, which kindOf compares exactly.
        const std::string name = stdext::lowercase(input.takeWhile(isIdentifierByte));
        if (std::ranges::count(stateConditionNames, name) > 0)
            m_conditions.push_back({name, negated});
        if (input.peek() != '(')
            return isStructuralPseudoClass(name) ? ":" + name : "";

        const std::string_view argument = input.takeBracketed('(', ')');
        if (isNthPseudoClass(name))
            return ":" + name + "(" + std::string(argument) + ")";
        if (name != "not" && name != "is" && name != "has" && name != "where")
            return "";
        const std::string list = stripList(argument, negated || name == "not", depth + 1);
        return list.empty() ? "" : ":" + name + "(" + list + ")";
    }

    std::string stripList(std::string_view list, bool negated, int depth)
    {
        m_tooDeep |= depth > maxSelectorDepth;
        if (m_tooDeep)
            return "";
        std::vector<std::string> kept;
        for (const std::string_view selector : splitSelectorList(list)) {
            // ":not(:hover)" leaves "*" for its argument. Kept, it would become ":not(*)" and
            // exclude every element; dropped, it leaves just the negated condition.
            if (std::string structure = stripStatePseudoClasses(selector, negated, depth); structure != "*")
                kept.push_back(std::move(structure));
        }
        return stdext::join(kept, ",");
    }

    std::vector<StateCondition> m_conditions;
    bool m_tooDeep = false;
};

/// A comment opener counts inside quotes too.
std::string stripComments(std::string_view text)
{
    std::string kept;
    for (TextScanner input(text); !input.atEnd(); input.takeThrough("*/"))
        kept += input.takeThrough("/*");
    return kept;
}

// Expects a trimmed value, since the marker is looked for at its very end. "red !IMPORTANT" gives
// "red" and important; the blank before the marker goes with the second trimming.
Declaration makeDeclaration(std::string_view name, std::string_view value)
{
    constexpr std::string_view marker = "!important";
    const bool important =
        value.size() >= marker.size() && stdext::equals_ignore_case(value.substr(value.size() - marker.size()), marker);
    if (important)
        value.remove_suffix(marker.size());
    if (name.starts_with("--"))
        name.remove_prefix(2);
    return {stdext::lowercase(name), std::string(withoutBlanks(value)), important};
}

std::vector<Declaration> parseDeclarations(std::string_view body)
{
    std::vector<Declaration> declarations;
    for (TextScanner input(body); !input.atEnd(); input.takeThrough(";")) {
        // Text without a colon is skipped through its semicolon: "color; width: 5" yields just the
        // width.
        const std::string_view name = withoutBlanks(input.takeUntilAny(":;{}"));
        if (!name.empty() && input.accept(":"))
            declarations.push_back(makeDeclaration(name, withoutBlanks(input.takeUntilTopLevel(';'))));
    }
    return declarations;
}

void addRule(StyleSheet& sheet, std::string_view selectorList, std::string_view body)
{
    Rule rule;
    for (const std::string_view selector : splitSelectorList(selectorList))
        SelectorDivider().addTo(rule, selector);
    // Keeps the promise that a rule has at least one selector.
    if (rule.selectors.empty())
        return;
    rule.declarations = parseDeclarations(body);
    sheet.rules.push_back(std::move(rule));
}

void addBlocks(StyleSheet& sheet, std::string_view text, int depth)
{
    for (TextScanner input(text); !input.atEnd();) {
        input.takeWhile(isBlank);
        const bool isAtRule = input.peek() == '@';
        // An at-rule may end in a semicolon without having a block. One whose block holds plain
        // declarations adds no rule, because no "{" is found inside it.
        const std::string_view head = input.takeUntilAny(isAtRule ? "{;" : "{");
        if (input.atEnd() || input.accept(";"))
            continue;
        const std::string_view body = input.takeBracketed('{', '}');
        if (!isAtRule)
            addRule(sheet, head, body);
        else if (depth < maxAtRuleDepth)
            addBlocks(sheet, body, depth + 1);
    }
}

} // namespace

StyleSheet parse(std::string_view text)
{
    StyleSheet sheet;
    // The stripped text lives until this statement ends, so the rules must hold strings of their
    // own and no views into it.
    addBlocks(sheet, stripComments(text), 0);
    return sheet;
}

} // namespace css
