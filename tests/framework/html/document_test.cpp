/*
 * HTML text is parsed and the tree is compared in three flattened forms: its shape, its text and
 * its written-out markup. The last test edits a live tree instead, moving nodes within and between
 * documents, and checks after each step that sibling links, ranks and the look-ups by id, class
 * and tag still agree. Its steps build on one another and must stay in order.
 */
#include "framework/html/dom/html_node.h"

#include <gtest/gtest.h>

namespace {

using Cases = std::initializer_list<std::pair<std::string_view, std::string_view>>;

/// Elements as tag(children), texts in square brackets and an element's own text in quotes.
std::string shapeOf(const HtmlNode& parent)
{
    // The node passed in is not printed itself, only what lies below it, so an empty document
    // gives an empty string.
    std::string shape;
    for (const HtmlNodePtr& node : parent.getChildren()) {
        // Writing these nodes as markup keeps comments and the doctype distinguishable from text.
        if (!node->isElement())
            shape += "[" + node->outerHTML() + "]";
        else
            shape += node->getTag() + "(" + shapeOf(*node) +
                     (node->getText().empty() ? "" : "'" + node->getText() + "'") + ")";
    }
    return shape;
}

TEST(HtmlParser, BuildsTheTreeOfItsDialect)
{
    // Blank text between tags is dropped, but blanks beside other text stay. Each closed "{{ }}"
    // becomes a text node of its own with the inner blanks trimmed, and an empty one vanishes. A
    // new p or li closes the open one. The content of option and script is the element's own text,
    // not a child, and in script references are not decoded. An unclosed comment is ended at the
    // end of the input.
    for (const auto& [html, shape] : Cases{
             {"", ""},
             {"<div>\n  <span>a</span>\n</div>", "div(span([a]))"},
             {"a <b>x</b> c", "[a ]b([x])[ c]"},
             {"Hi {{ name }}!", "[Hi ][{{name}}][!]"},
             {"{{a}} {{b}}{{ }}", "[{{a}}][{{b}}]"},
             {"a }} {{ b", "[a }} {{ b]"},
             {"&#123;&#123;x}}", "[{{x}}]"},
             {"<P>a<p>b", "p([a])p([b])"},
             {"<i><p>a<div>b</div>c</p>d", "i(p([a])div([b])[c])[d]"},
             {"<ul><li>a<li>b</ul>", "ul(li([a])li([b]))"},
             {"<tr><td>a<td>b<tr>", "tr(td([a])td([b]tr()))"},
             {"<select><option>a&amp;<option>{{b}}</select>", "select(option('a&')option('{{b}}'))"},
             {"<script>a<b&amp;</script>c", "script('a<b&amp;')[c]"},
             {"<SCRIPT>a</SCRIPT>b", "script('a</SCRIPT>b')"},
             {"<html><style>a</style><script>b</script></html>", "style('a')script('b')html()"},
             {"<i><br><x/>a</br>b", "i(br()x()[a])[b]"},
             {"<!DOCTYPE html><!-->a-->b<!-- c", "[<!DOCTYPE html>][<!-->a-->][b][<!-- c-->]"},
             {"a<", "[a]()"},
         })
        EXPECT_EQ(shapeOf(*HtmlNode::parse(html)), shape) << html;
}

TEST(HtmlParser, DecodesCharacterReferencesOnce)
{
    // Decoding runs once, so "&amp;lt;" yields "&lt;" and not "<". "&nbsp;" becomes the single
    // byte A0, while "&#160;" becomes the two bytes of UTF-8. 4294967361 is 2^32 + 65, so a number
    // that wrapped would show up as "A". Whatever cannot be decoded stays as written, such as a
    // name in capitals, a missing semicolon or a value above 0x10FFFF.
    for (const auto& [html, text] : Cases{
             {"&lt;b&gt;&quot;&apos;", "<b>\"'"},
             {"&amp;lt;", "&lt;"},
             {"a&nbsp;&#160;", "a\xA0\xC2\xA0"},
             {"&#65;&#x41;&#X1F600;", "AA\xF0\x9F\x98\x80"},
             {"&#x0x41;&#X0X41;&#x 0x41;&#x-0x41;&#x0xg;&#x0x;&#0x41;", "AAA&#x-0x41;&#x0xg;&#x0x;&#0x41;"},
             // Read as a conversion to a 32-bit signed long reads a number: blanks and a sign may lead, what follows
             // the digits is passed over, and a number that does not fit counts as 0 rather than wrapping round.
             {"&# 65;&#\t+65;&#65abc;&#x+0x41;&#x 0X41;", "AAAAA"},
             {"&#4294967361;&#x100000041;&#2147483648;&#-65;&#+-65;&#- 65;&#x 0x;",
              "&#4294967361;&#x100000041;&#2147483648;&#-65;&#+-65;&#- 65;&#x 0x;"},
             {"&AMP;&copy;&#0;&#x110000;&#99999999999;&#;& &lt", "&AMP;&copy;&#0;&#x110000;&#99999999999;&#;& &lt"},
             {"& &amp;", "& &"},
         })
        EXPECT_EQ(HtmlNode::parse(html)->textContent(), text) << html;
}

TEST(HtmlParser, ReadsAttributesInSourceOrder)
{
    // A repeated attribute keeps its first place but takes the last value, so x comes before y and
    // holds "<". Names are written in lower case, values keep theirs, and an element's children
    // are written before its own text.
    for (const auto& [html, written] : Cases{
             {"<a Z=1 ID = 'X y' b>", R"(<a z="1" id="X y" b />)"},
             {"<img src=a/b.png>", R"(<img src="a" b.png />)"},
             {"<a x=1 y=2 x=&lt;>", R"(<a x="<" y="2" />)"},
             {"<a *If='\"' @[x].(y)#:z ? q='open", R"(<a *if=""" @[x].(y)#:z q="open" />)"},
             {"<title>a<b/></title>", "<title><b />a</title>"},
         })
        EXPECT_EQ(HtmlNode::parse(html)->outerHTML(), written) << html;

    // The parsed document is a temporary that ends with this statement; the copied pointer keeps
    // the element alive.
    const HtmlNodePtr element = HtmlNode::parse("<a class='x  y' CLASS=z>")->getChildren().front();
    EXPECT_EQ(element->getAttribute("Class"), "z");
    EXPECT_EQ(element->getClasses(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST(HtmlParser, StopsOpeningElementsAt256)
{
    std::string html;
    for (int i = 0; i < 20'000; ++i)
        html += "<div>";
    const HtmlNodePtr root = HtmlNode::parse(html);
    int depth = 0;
    // Follows the last child at each level. The first 256 divs nest, and the other 19,744 become
    // childless siblings inside the 256th, which makes 257 levels while no element is lost.
    for (const HtmlNode* node = root.get(); !node->getChildren().empty(); node = node->getChildren().back().get())
        ++depth;
    EXPECT_EQ(depth, 257);
    EXPECT_EQ(root->findElementsByTag("div").size(), 20'000u);
}

TEST(HtmlNode, EditsKeepLinksRanksAndIndexesInStep)
{
    const HtmlNodePtr root = HtmlNode::parse("<a id=x class=k><u/></a>text<b id=x /><a/>");
    // A copy of the child list: it keeps the four nodes alive and in their first order while the
    // tree changes.
    const auto nodes = root->getChildren();
    // Two elements share the id, and the one added last is found.
    EXPECT_EQ(root->findElementById("x"), nodes[2].get());
    // The text node is not counted, so the fourth child is the third element.
    EXPECT_EQ(nodes[3]->getChildRank().position, 3);

    // The node is already a child, so it is moved, and an index past the end puts it last. The
    // move also registers its id anew, which is why "x" now finds it instead of the b element.
    root->insertChild(nodes[0], 99);
    EXPECT_EQ(shapeOf(*root), "[text]b()a()a(u())");
    EXPECT_EQ(nodes[1]->getPrevSibling(), nullptr);
    EXPECT_EQ(nodes[3]->getNextSibling(), nodes[0].get());
    EXPECT_EQ(nodes[0]->getTypeRank().position, 2);
    EXPECT_EQ(root->findElementsByClass("k").size(), 1u);
    EXPECT_EQ(root->findElementById("x"), nodes[0].get());

    // The removed node has the id "x" too, but must not take the entry of the other holder with
    // it.
    root->removeChild(nodes[2]);
    EXPECT_EQ(root->findElementById("x"), nodes[0].get());
    // The target lies inside root, so this would close a cycle; the call leaves root without a
    // parent.
    nodes[0]->getChildren().front()->appendChild(root);
    EXPECT_EQ(root->getParent(), nullptr);

    HtmlNodePtr other = HtmlNode::parse("");
    // Adding the node to another document takes its whole subtree out of the first one's look-ups,
    // including the nested u.
    other->appendChild(nodes[0]);
    EXPECT_TRUE(root->findElementsByTag("u").empty());
    EXPECT_EQ(other->findElementsByTag("U").size(), 1u);
    EXPECT_TRUE(nodes[0]->removeAttribute("ID"));
    EXPECT_EQ(other->findElementById("x"), nullptr);

    // The node outlives its document through the copied list, so its link to the parent has to be
    // cleared and not left dangling.
    other.reset();
    EXPECT_EQ(nodes[0]->getParent(), nullptr);
    root->clearChildren();
    EXPECT_TRUE(root->findElementsByTag("a").empty());
}

} // namespace
