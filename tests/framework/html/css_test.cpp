/*
 * Sheets, selectors and small HTML documents go in as text, and each result is flattened to a
 * short string that is compared with an expected one. One comparison thus checks content, order
 * and what is left out. The parser tests look at the parsed rules alone, the selector tests query
 * a parsed tree, and the cascade tests apply a sheet to such a tree and read styles back from its
 * nodes. The cascade tests build their tree through one helper that gives nodes their widget ids
 * before the sheet is applied.
 */
#include "framework/html/css/cascade.h"
#include "framework/html/css/query.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Cases = std::initializer_list<std::pair<std::string, std::string_view>>;

// A count of zero or less gives an empty string.
std::string repeated(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

// Writes a sheet on one line: selectors in angle brackets, each followed by its states with + or -
// for a negated one, then declarations in square brackets with ! when important, and a semicolon
// per rule. So "a:hover { x: 1 }" reads "<a>+hover[x=1];".
std::string describe(const css::StyleSheet& sheet)
{
    std::string text;
    for (const css::Rule& rule : sheet.rules) {
        for (size_t i = 0; i < rule.selectors.size(); ++i) {
            text += "<" + rule.selectors[i] + ">";
            // Conditions are looked up by the index of the selector, so the parser has to supply
            // an entry for each selector, even one without a state.
            for (const auto& [name, negated] : rule.stateConditions[i])
                text += (negated ? "-" : "+") + name;
        }
        for (const auto& [property, value, important] : rule.declarations)
            text += "[" + property + "=" + value + "]" + (important ? "!" : "");
        text += ";";
    }
    return text;
}

TEST(CssParser, ReadsRulesAndDropsWhatIsMalformed)
{
    // A semicolon inside brackets or quotes does not end a value, and an unclosed comment or block
    // runs to the end of the text. "!IMPORTANT" counts in any case, but with a blank after the
    // mark it stays part of the value. A rule without a usable selector or without a block is
    // dropped, while "a{}" stays with no declarations. The last two rows fix the nesting limit: a
    // rule inside 32 blocks is kept, one inside 33 is lost.
    for (const auto& [text, rules] : Cases{
             {"a, b:hover { x: 1 !IMPORTANT; y: red ! important }", "<a><b>+hover[x=1]![y=red ! important];"},
             {"@media (x) { a {x:1} } @import url(x); @font-face { f: 1 } b {}", "<a>[x=1];<b>;"},
             {",{x:1} {x:1} a{} b", "<a>;"},
             {"a { x: url(a;b); --Y: 'A;}'; z: }", "<a>[x=url(a;b)][y='A;}'][z=];"},
             {"a { x: 1) ; y: 2 }", "<a>[x=1) ; y: 2];"},
             {"a { color; : red; {q}: 1; font size: 2; last }", "<a>[font size=2];"},
             {"a { x: /* c */ 1 } b { y: 2 /* open", "<a>[x=1];<b>[y=2];"},
             {"a { content: '/*' } b { y: 2 }", "<a>[content='];"},
             {"a, , [x=','], :is(c,d) {}", "<a><[x=',']><:is(c,d)>;"},
             {"button:not(:disabled):focus, :not(:not(:hover)) {}", "<button>-disabled+focus<*>-hover;"},
             {"li:First-Child:lang(en), div :hover, p::first-line {}", "<li:first-child><div>+hover<pfirst-line>;"},
             {":is(:hover, .x):nth-child(2), [t=':hover'] {}", "<:is(.x):nth-child(2)>+hover<[t=':hover']>;"},
             {repeated("@m{", 32) + "a{}", "<a>;"},
             {repeated("@m{", 33) + "a{}", ""},
         })
        EXPECT_EQ(describe(css::parse(text)), rules) << text;
}

// The ids in the test tree are single letters, so the joined string shows which nodes were found
// and in what order. Text nodes have no id and add their text.
std::string idsOf(const std::vector<HtmlNodePtr>& nodes)
{
    std::string ids;
    for (const HtmlNodePtr& node : nodes)
        ids += node->isElement() ? node->getAttribute("id") : node->getText();
    return ids;
}

TEST(Selectors, FindNodesInIndexOrderOrLastChildFirst)
{
    // U holds the text t, a comment, and the elements A, C, P and D in that order; B sits in A.
    // Sibling positions count elements only, which makes A the first child and D the fourth.
    const HtmlNodePtr root = HtmlNode::parse(R"(
        <ul id=U lang=en-GB>t<!-- c --><li id=A class='x y' data-v='one two'><b id=B /></li>
            <li id=C class='x x' disabled /><p id=P aria-checked=1><!-- c --></p><li id=D aria-disabled=true /></ul>)");
    // "LI" answers in document order, ACD, while "*" walks each parent before its children and the
    // last child first, UDPCAB. A list is answered selector by selector and a node appears once:
    // "p, .x, li" gives P, then A and C, then only D. In "2N + 2" the positions are 2 and 4, hence
    // C and D. Formulas that are malformed or out of range match nothing. With 33 nested ":is("
    // that selector is given up, yet "p" beside it still finds P.
    for (const auto& [selector, ids] : Cases{
             {"*", "UDPCAB"},
             {"LI", "ACD"},
             {"p, .x, li", "PACD"},
             {".x", "AC"},
             {"li.y.x, #P", "AP"},
             {"ul b, ul > p, ul > b", "BP"},
             {"li + li, p ~ *", "CD"},
             {"> b >", "B"},
             {"[DATA-V~=two], [lang|=en], [lang|=e]", "AU"},
             {"[data-v = 'one two']", "A"},
             {"[data-v^=on][data-v$=wo][data-v*='e t'], [disabled~b]", "AC"},
             {"p[nothing^='']", "P"},
             {"li:first-child, li:last-child, b:only-child", "ADB"},
             {"ul > :first-of-type", "PA"},
             {"ul > :last-of-type:only-of-type", "P"},
             {"li:nth-child( 2N + 2 )", "CD"},
             {"li:nth-child(odd), p:nth-last-child(2)", "AP"},
             {"li:nth-of-type(-n+2)", "AC"},
             {"li:nth-last-of-type(0n+1)", "D"},
             {"li:nth-child(x), li:nth-child(), li:nth-child(99999999999), li:nth-child(-1n-2147483648)", ""},
             {":disabled, :checked", "DCP"},
             {"li:enabled, p:empty", "AP"},
             {":root > *", "U"},
             {"li:not(div .y, #D)", "C"},
             {":is(b, p), :where(ul)", "PBU"},
             {":has(> b)", "UA"},
             {":hover, :focus-within", ""},
             {"b:HOVER:unknown(1)::before:not(b", "B"},
             {"ul > :nodes", "DPCAt"},
             {"", ""},
             {repeated(":is(", 32) + "b" + repeated(")", 32), "B"},
             {repeated(":is(", 33) + "b" + repeated(")", 33) + ", p", "P"},
         })
        EXPECT_EQ(idsOf(querySelectorAll(root, selector)), ids) << selector;

    // ":first" takes the first node in search order, and that order starts at the last child, so
    // the answer is D and not A.
    EXPECT_EQ(querySelector(root, "ul > :first")->getAttribute("id"), "D");
    // Searching from A leaves out A itself, though it is an li, and P, which lies outside it.
    // ":scope" stands for A, whose child B is the one match.
    EXPECT_EQ(idsOf(querySelectorAll(querySelector(root, "#A"), "li, #P, :scope > b")), "B");
}

TEST(Selectors, HostileOnesEndQuickly)
{
    // The i elements are never closed, so they nest 200 deep and the innermost holds the 200 b
    // elements as siblings. That gives long chains of ancestors and of siblings to try. No element
    // u exists, so a matcher that retried each combination would take practically forever. No time
    // is measured: such a matcher shows up as a test that does not finish.
    const HtmlNodePtr root = HtmlNode::parse(repeated("<i>", 200) + repeated("<b/>", 200));
    for (const std::string& selector :
         {"u " + repeated("i ", 100), "u ~ " + repeated("b ~ ", 100) + "b",
          repeated(":has(", 30) + "u" + repeated(")", 30), repeated("* ", 300),
          repeated(":not(')'", 5'000) + repeated(")", 5'000), repeated(":not(", 50'000)}) {
        EXPECT_EQ(querySelector(root, selector), nullptr) << selector.substr(0, 20);
        // The sheet parser keeps one rule even for a selector that is nested too deep or never
        // closed.
        EXPECT_EQ(css::parse(selector + "{}").rules.size(), 1u);
    }
}

/// A document in which every node has a widget, as far as the cascade can tell.
HtmlNodePtr styled(std::string_view html, std::string_view sheet)
{
    HtmlNodePtr root = HtmlNode::parse(html);
    // ":nodes" reaches text nodes too, which "*" would pass over. The ids have to be set before
    // the sheet is applied, as the cascade records them as the source of inherited values.
    for (const HtmlNodePtr& node : querySelectorAll(root, ":nodes"))
        node->htmlId = "html_" + node->getTag();
    applyStyleSheet(root, css::parse(sheet));
    return root;
}

TEST(Cascade, TheLastDeclarationWinsUnlessAnEarlierOneIsImportant)
{
    // The two letters are the colour of p and then of the b inside it. Order decides, not
    // specificity: a later "p" beats "div > p.x". Of two important declarations for p the first
    // stays. A "*" rule ranks lower: it yields to a "p" rule before or after it, and even to an
    // inherited colour, unless it is important. In the fourth row p takes its own important b,
    // while the b element keeps a from "*" instead of inheriting.
    for (const auto& [sheet, colours] : Cases{
             {"div > p.x { color: a } p { color: b }", "bb"},
             {"p { color: a !important } p { color: b !important }", "aa"},
             {"* { color: a !important } p { color: b }", "aa"},
             {"* { color: a !important } p { color: b !important }", "ba"},
             {"p { color: a } * { color: b }", "aa"},
             {"p { color: a } * { color: b !important }", "bb"},
             {"* { color: a } div { color: b }", "bb"},
             {"p { color: a } div { color: b }", "aa"},
             {"b { color: a } div { color: b }", "ba"},
         }) {
        const HtmlNodePtr root = styled("<div><p class=x><b/></p></div>", sheet);
        EXPECT_EQ(querySelector(root, "p")->getStyle("color") + querySelector(root, "b")->getStyle("color"), colours)
            << sheet;
    }
}

TEST(Cascade, OneStatePutsTheWholeRuleUnderIt)
{
    // The selector b has no state of its own, but shares its rule with "a:not(:hover)", so its
    // colour x is stored under "$!hover" as well. The second rule is plain, and its y is what a
    // plain read returns.
    const HtmlNodePtr root = styled("<a/><b><i/></b>", "a:not(:hover), b { color: x; width: 1 } b { color: y }");
    NodeStyles& b = querySelector(root, "b")->styles;
    EXPECT_EQ(b.stateStyles["$!hover"].at("color").value, "x");
    EXPECT_EQ(querySelector(root, "b")->getStyle("color"), "y");
    // The child receives the colour under the same state, with the id of the node it came from.
    // Width is not passed down, so the next read is empty.
    EXPECT_EQ(querySelector(root, "i")->styles.stateStyles["$!hover"].at("color").inheritedFrom, "html_b");
    EXPECT_EQ(querySelector(root, "i")->getStyle("width"), "");

    // A node marked as applied is passed over by later sheets, so b keeps y and never sees z.
    b.stylesApplied = true;
    applyStyleSheet(root, css::parse("b { color: z }"));
    EXPECT_EQ(querySelector(root, "b")->getStyle("color"), "y");
}

// The kept look-ups of the width, the height and "inherit-text" read what the look-up by name reads, when each edit
// comes after both have been read: values replaced in place, a plain state put in front of a state that held the value,
// a value taken away, every state replaced, and the node's own declarations added and taken away.
TEST(Cascade, KeptLookUpsReadAsTheLookUpsByNameThroughEveryEdit)
{
    const HtmlNodePtr root = styled("<p><b/></p><i/>", "p:hover { width: 1; inherit-text: true } b { height: 2 }");
    // The references stay valid after the returned pointers are gone, because the tree under root
    // owns the nodes.
    HtmlNode& p = *querySelector(root, "p");
    HtmlNode& b = *querySelector(root, "b");
    const HtmlNodePtr other = styled("<p/>", "p { height: 7; width: 8 }");
    // The edits run in this order on the same two nodes, each starting from what the one before it
    // left, so moving or removing an entry changes what the later ones test.
    const std::vector<std::pair<std::string, std::function<void()>>> edits{
        {"as loaded", [] {}},
        {"a later sheet", [&] { applyStyleSheet(root, css::parse("p:hover { width: 3 } b { height: 4 }")); }},
        {"a plain state in front", [&] { applyStyleSheet(root, css::parse("p { width: 5; inherit-text: no }")); }},
        {"a value taken away", [&] { p.styles.stateStyles[plainStyleState].erase("width"); }},
        {"the states of another node", [&] { p.styles.stateStyles = querySelector(other, "p")->styles.stateStyles; }},
        {"own declarations",
         [&] {
             // Width is left out, so just two of the three kept values get a declaration of their
             // own.
             p.styles.inlineStyles = {{"height", "6"}, {"inherit-text", "true"}};
         }},
        {"own declarations gone", [&] { p.styles.inlineStyles.clear(); }},
    };
    std::string seen[2];
    for (const auto& [name, edit] : edits) {
        edit();
        // Both nodes are read after each edit, including edits that touch only p, so the next edit
        // meets values that are already kept.
        for (const HtmlNode* node : {&p, &b}) {
            seen[0] += name + ": " + node->getStyle("width") + "," + node->getStyle("height") + "," +
                       node->getStyle("inherit-text") + "\n";
            seen[1] += name + ": " + node->getStyle(KeptStyle::Width) + "," + node->getStyle(KeptStyle::Height) + "," +
                       node->getStyle(KeptStyle::InheritText) + "\n";
        }
    }
    EXPECT_EQ(seen[1], seen[0]);
    // The edits changed what the page reads, so the reads in between were kept and had to be let go.
    EXPECT_NE(seen[0].find("a plain state in front: 5,,no"), std::string::npos) << seen[0];
    // The fields are width, height and "inherit-text": 8 and 7 come from the copied states, which
    // replaced those of p as a whole.
    EXPECT_NE(seen[0].find("the states of another node: 8,7,"), std::string::npos) << seen[0];
}

TEST(Cascade, ARuleWithoutDeclarationsLeavesNoStateBehind)
{
    // An empty state would reach the widget as a block of its own in its style.
    const HtmlNodePtr root = styled("<b/>", "b:hover {} b {} b:not(:focus) { }");
    // The three rules all match b, one plain, one with a state and one with a negated state, and
    // not even the plain state may appear.
    const NodeStyles& b = querySelector(root, "b")->styles;
    EXPECT_EQ(b.stateStyles.begin(), b.stateStyles.end());
}

TEST(Cascade, OwnDeclarationsComeFromStyleAndPresentationalAttributes)
{
    // Expected strings list the declarations, then the used-up attributes with a dash. An
    // attribute can be used up without declaring anything, like border=0, while height=x is no
    // number and is left alone. A cell takes its padding from cellpadding and a 1px border from
    // its table.
    for (const auto& [html, expected] : Cases{
             {"<p id=x style='A: 1; junk; b: u:v; A: 2' align=CENTER>", "A=2 b=u text-align=center -align"},
             {"<table id=x align=center border=2 width=50% cellpadding=4>",
              "border-color=#808080 border-width=2px margin-left=auto margin-right=auto width=50% "
              "-width -align -cellpadding -border"},
             {"<table id=x border=0>", "-border"},
             {"<table border=3 cellpadding=4><td id=x style='width:1' width=2 height=3 bgcolor=Red>",
              "border-color=#808080 border-width=1px height=3px padding=4px width=1 -width -height -bgcolor"},
             {"<img id=x align=center width=80 height=x hspace=2>",
              "margin-left=2px margin-right=2px width=80px -align -hspace"},
             {"<span id=x align=left>", ""},
             // Present but blank: used up, and nothing declared.
             {"<table><tr id=x height='' bgcolor=' ' align=middle valign=Top>",
              "vertical-align=top -height -bgcolor -align -valign"},
             {"<table cellpadding=' 3 '><td id=x width=' ' height=' 7 '>", "height=7px padding=3px -width -height"},
         }) {
        // The sheet competes with the attributes: the "td" rule for the background keeps
        // bgcolor=Red from being declared, whereas the height from "*" does not stop height=3 from
        // becoming 3px.
        const HtmlNodePtr root = styled(html, "td { background-color: blue } * { height: 9 }");
        HtmlNode& node = *querySelector(root, "#x");
        // The style attribute is read first, so width:1 is already present when the attributes are
        // collected and wins over width=2, which is still reported as used up.
        parseInlineStyle(node.getAttribute("style"), node.styles.inlineStyles);
        const auto consumed = collectPresentationalStyles(node);
        std::string found;
        for (const auto& [property, value] : node.styles.inlineStyles)
            found += (found.empty() ? "" : " ") + property + "=" + value;
        for (const std::string_view name : consumed)
            found += (found.empty() ? "-" : " -") + std::string(name);
        EXPECT_EQ(found, expected) << html;
    }
}

} // namespace
