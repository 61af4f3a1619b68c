/*
 * Checks what the parser makes of QVML text: nesting, values, lists, block texts, variables and
 * the messages for damaged input. A parsed tree is turned into one line by outline, which shows
 * the raw values, so the tables can hold input and result side by side. Variable tests also
 * capture the log, as an unresolved name is reported there and does not stop the parsing.
 */
#include "framework/qvml/qvml_document.h"
#include "support/core/log_capture.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

/// Each node as tag, ":" when unique, "~" when null, <raw value> and {children}.
std::string outline(const QVMLNode& parent)
{
    std::string out;
    for (const QVMLNodePtr& node : parent.allChildren()) {
        out += (out.empty() ? "" : " ") + node->tag() + (node->isUnique() ? ":" : "") + (node->isNull() ? "~" : "");
        // A node without a tag shows its value even when empty, as <>, since nothing else would
        // mark its place in the line.
        out += node->hasValue() || node->tag().empty() ? "<" + node->rawValue() + ">" : "";
        out += node->size() > 0 ? "{" + outline(*node) + "}" : "";
    }
    return out;
}

// The outer variables are those known before the text is read.
std::string outline(std::string_view text, const QVMLVariables& outer = {})
{
    return outline(*QVMLDocument::parseText(text, "a.qvml", outer));
}

TEST(QVMLParser, ReadsLinesAndNesting)
{
    // The first separator splits a line, so "d: e: f # g" has the value "e: f # g". In a list, a
    // blank item between commas is kept as empty, but nothing at all between them is dropped. A
    // repeated key takes the first one's place with only its own children: x is gone, where
    // addChild would have merged.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\n", ""},
        {"# only\n      // comments", ""},
        {"a:1\nb :\nc\r\nd: e: f # g\r\n", "a:<1> b: c d:<e: f # g>"},
        {"a\n   \n// note\n  b\n    c\n  d\n    e\nf", "a{b{c} d{e}} f"},
        {"- x: y\n-\n- ~\n-z\n  a", ":<x: y> <> ~<> <z>{a}"},
        {"a: [a, ,b,,c]\nb: []\nc: [x", "a:{<a> <> <b> <c>} b: c:<[x>"},
        {"a: \"q\\n\"\nb: ~", "a:<\"q\\n\"> b:~"},
        {"a: 1\n  x\nb\na: 2\n  y", "a:<2>{y} b"},
        {"a: [1]\na: [2]", "a:{<1> <2>}"},
        {"http://host:80/a: b\nhttps://host:\nhttp://host:81\nhttp://h:\tv",
         "http://host:80/a:<b> https://host: http://host:81 http://h:<v>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outline(text), expected) << text;
}

TEST(QVMLParser, RepeatedTagsFollowTheSameRulesAmongManySiblings)
{
    // The 200 keys stand between the repeated ones, so the second a has to find its place far
    // back. The tags without a colon and the list items are not unique and stay repeated.
    std::string keys;
    std::string keysOutline;
    for (int number = 0; number < 200; ++number) {
        keys += fmt::format("k{}:\n", number);
        keysOutline += fmt::format("k{}: ", number);
    }
    const QVMLDocumentPtr document =
        QVMLDocument::parseText("a: 1\n" + keys + "b: 1\nc\n- x\nb: 2\nc\na: 2\n- y\n", "a.qvml");
    EXPECT_EQ(outline(*document), "a:<2> " + keysOutline + "b:<2> c <x> c <y>");
    EXPECT_EQ(outline(*document->clone()), outline(*document));
}

TEST(QVMLParser, ReadsBlockTexts)
{
    // The mark after the colon decides about the end of the text: | leaves one line break, |- none
    // and |+ all. Inside a block, a #, a ~ or brackets are plain text, and a line of blanks that
    // is indented deeper than the text still counts as empty.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a: |\n  x\n  y\n\n\nb", "a:<x\ny\n> b"},
        {"a: |-\n  x\n  y\n\n\nb", "a:<x\ny> b"},
        {"a: |+\n  x\n  y\n\n\nb", "a:<x\ny\n\n\n> b"},
        {"a: |+\n  x\n", "a:<x\n>"},
        {"a: |\nb: |-", "a:<\n> b:"},
        {"p\n  - |-\n    \t# x\n\n       y \r\n  b", "p{<\t# x\n\n   y \r> b}"},
        {"a: |-\n  ~\nb: |-\n  [1, 2]", "a:<~> b:<[1, 2]>"},
        {"a: |+\n  x\n     \n  \t\r\n \nb", "a:<x\n\n\n\n> b"},
        {"k: |\n  a\n        \n  b", "k:<a\n\nb\n>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(outline(text), expected) << text;
    EXPECT_EQ(QVMLDocument::parseText("a: |\n  x\n\nb", "f")->requireChild("b")->source(), "f:4");
}

TEST(QVMLParser, DamageIsReportedWithFileAndLine)
{
    const std::pair<std::string_view, std::string> cases[] = {
        {"", ": cannot read from input stream"},
        {"a\n  \tb", " at line 2: indentation with tabs are not allowed"},
        {"a\n\n   # comment", " at line 3: must indent every 2 spaces"},
        {"a: |\n  x\n y", " at line 3: must indent every 2 spaces"},
        {"a\n    b", " at line 2: invalid indentation depth, are you indenting correctly?"},
        {"\n  a: 1", " at line 2: orphaned node detected (indentation error?): 'a'"},
    };
    for (const auto& damaged : cases)
        EXPECT_EQ(thrownMessage<QVMLException>([&] { outline(damaged.first); }),
                  "QVML error in 'a.qvml'" + damaged.second);
    // Without a file name the message names neither file nor line.
    EXPECT_EQ(thrownMessage([] { QVMLDocument::parseText(" a", ""); }), "QVML error: must indent every 2 spaces");
}

TEST(QVMLVariables, ResolveWithinTheirScopeOrAreLoggedAndKept)
{
    // A definition is visible to the nodes around it and below them, even before its own line: b
    // finds &c further down. Only a value that is a reference as a whole is replaced. A definition
    // that refers to a later one is logged and kept as written, yet c still gets 5 through $a and
    // $b.
    const struct {
        std::string_view text, expected;
        Texts log;
    } cases[] = {
        {"a\n  b: $& c\n&c: 'x y'", "a{b:<x y>} &c:<'x y'>", {}},
        {"a\n  &outer: 2\n  b\n    - $outer\nc: $outer", "a{&outer:<2> b{<2>}} c:<1>", {}},
        {"a: $\nb: x $outer\nc: \"$outer\"", "a:<$> b:<x $outer> c:<\"$outer\">", {}},
        {"a: $missing", "a:<$missing>", {"Undefined QVML variable: missing"}},
        {"&a: $b\n&b: 5\nc: $a", "&a:<$b> &b:<5> c:<5>", {"Undefined QVML variable: b"}},
        {"&a: $b\n&b: $a\nc: $a",
         "&a:<$b> &b:<$a> c:<$a>",
         {"Undefined QVML variable: b", "Undefined QVML variable: b", "Circular QVML variable reference: a"}},
        {"&", "&:", {"Malformed QVML variable: &"}},
        {"&x: 1\n& x: 2\nc: $x", "&x:<1> & x:<2> c:<2>", {"Overriding global QVML variable: x"}},
    };
    for (const auto& [text, expected, messages] : cases) {
        // A new capture for each case, started before the parsing, so that it holds the messages
        // of this text alone.
        const LogCapture log;
        EXPECT_EQ(outline(text, {{"outer", "1"}}), expected) << text;
        EXPECT_EQ(log.texts(), messages) << text;
    }
}

TEST(QVMLVariables, OnlyResolvedTopLevelDefinitionsAreHandedOn)
{
    // b stays unresolved, c is null and e is nested, so only a is left, under its name without the
    // &.
    const auto document =
        QVMLDocument::parseText("&a: $outer\n&b: $missing\n&c: ~\nd\n  &e: 1", "", {{"outer", "red"}});
    EXPECT_EQ(document->globalVariables(), (QVMLVariables{{"a", "red"}}));
}

} // namespace
