/*
 * Pins down how small QVML trees behave when nodes are added, merged, removed and read as typed
 * values. Most tests parse a short text, change the tree and compare what it emits, so they rest
 * on the parser and the emitter as well. The rules for namesakes shown here are those that apply
 * to large nodes too.
 */
#include "framework/qvml/qvml_document.h"
#include "framework/util/cast.h"
#include "support/util/thrown_message.h"

#include <gtest/gtest.h>

namespace {

// The file name given here turns up in the nodes' sources and in the error messages below.
QVMLNodePtr parse(std::string_view text)
{
    return QVMLDocument::parseText(text, "a.qvml");
}

// The node belongs to no file, so a failed conversion names no place in its message.
template<class T>
T valueOf(const std::string& raw)
{
    return QVMLNode::createKey("key", raw)->value<T>();
}

TEST(QVMLNode, AKeyReplacesItsNamesakesInPlace)
{
    // Namesakes that both have children are merged: the old value stays, x is replaced in place
    // and the plain Item is appended. If the added node has no children, as in "a: new", it
    // replaces the old one with its children.
    const struct {
        std::string_view before, added, after;
    } cases[] = {
        {"a: 1\nb", "a: 2", "a: 2\nb\n"},
        {"a: 1\nb", "a", "a:\nb\n"},
        {"a: ~\nb", "a: 2", "a: 2\nb\n"},
        {"Button\nb", "Button", "Button\nb\nButton\n"},
        {"b\na\nc\na", "a: 1", "b\na: 1\nc\n"},
        {"- x: 1", "- x: 1", "- x: 1\n- x: 1\n"},
        {"a: old\n  x: 1", "a: new", "a: new\n"},
        {"a: old\n  x: 1\n  y: 2\n  Item", "a: new\n  Item\n  x: 3", "a: old\n  x: 3\n  y: 2\n  Item\n  Item\n"},
    };
    for (const auto& [before, added, after] : cases) {
        const QVMLNodePtr tree = parse(before);
        tree->addChild(parse(added)->allChildren().front());
        EXPECT_EQ(tree->emit(), after) << before << " + " << added;
    }
}

TEST(QVMLNode, MergeTakesTagAndSourceAndSharesNoNodes)
{
    const QVMLNodePtr tree = parse("Base: 1\n  size: 5 5\n  color: red\nDerived: 2\n  size: 9 9\n");
    // The clone takes the changes, so the tree can be checked for its old content at the end.
    const QVMLNodePtr style = tree->requireChild("Base")->clone();
    style->merge(tree->requireChild("Derived"));
    EXPECT_EQ(style->emit(), "Derived: 1\n  size: 9 9\n  color: red");
    EXPECT_EQ(style->source(), "a.qvml:4");

    // If the merge had taken over Derived's own size node, the new value would show up in the
    // tree's text.
    for (const QVMLNodePtr& child : style->children())
        child->setValue("changed");
    EXPECT_EQ(tree->emit().find("changed"), std::string::npos);
}

TEST(QVMLNode, CanBeGivenItselfOrItsOwnChildren)
{
    const QVMLNodePtr tree = parse("a: 1\n- x\n");
    tree->addChild(tree->allChildren().front());
    // Merged with itself, the key a takes its own place, while the untagged x is appended once
    // more.
    tree->merge(tree);
    EXPECT_EQ(tree->emit(), "a: 1\n- x\n- x\n");
    // Same tag and value but another node, so nothing is removed.
    tree->removeChild(QVMLNode::createKey("a", "1"));
    tree->removeChild(tree->allChildren().back());
    EXPECT_EQ(tree->emit(), "a: 1\n- x\n");
}

TEST(QVMLNode, MergesOneOfItsOwnChildrenThatTheMergeReplaces)
{
    // The merged node is named by a reference into the list that the merge grows and whose slot it takes.
    const QVMLNodePtr tree = parse("a: 1\n  a: 5\n  b: 6\nc: 7\n");
    // The child's a: 5 takes the place of the child itself, and b: 6 goes to the end.
    tree->merge(tree->allChildren().front());
    EXPECT_EQ(tree->emit(), "a: 5\nc: 7\nb: 6\n");
}

TEST(QVMLNode, NullChildrenAreCountedButNotSeen)
{
    const QVMLNodePtr tree = parse("a: ~");
    EXPECT_EQ(tree->size(), 1U);
    EXPECT_FALSE(tree->hasChildren());
    EXPECT_TRUE(tree->children().empty());
    EXPECT_EQ(tree->valueAt<int>("a", 7), 7);
    EXPECT_EQ(thrownMessage<QVMLException>([&] { tree->requireChild("a"); }),
              "QVML error in 'a.qvml': child node with tag 'a' not found");
}

TEST(QVMLNode, OnlyDoubleQuotedTextsAreUnescaped)
{
    // Escapes do not stop at the doubled backslash: within quotes, two backslashes and a t still
    // give a tab. A text without its closing quote stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {R"("a\"b\'c\nd")", "a\"b'c\nd"}, {R"("a\\tb")", "a\tb"}, {R"("a\\b")", R"(a\b)"}, {"\"", ""},
        {R"('a\tb')", R"('a\tb')"},       {R"("a\t)", R"("a\t)"},
    };
    for (const auto& [raw, text] : cases)
        EXPECT_EQ(valueOf<std::string>(raw), text) << raw;
}

TEST(QVMLNode, ConvertsValuesOrNamesTheTypeAndThePlace)
{
    // An empty value converts to 0 and is no error, while a leading plus, a bare decimal point or
    // a capitalised True is refused.
    EXPECT_EQ(valueOf<int>(""), 0);
    EXPECT_FALSE(valueOf<bool>("false"));
    EXPECT_EQ(valueOf<float>("-1.5"), -1.5F);
    EXPECT_EQ(valueOf<Size>("10 20"), Size(10, 20));
    EXPECT_EQ(valueOf<Color>("#f00"), Color::red);

    EXPECT_EQ(thrownMessage<QVMLException>([] { parse("\n\nn: +3")->valueAt<int>("n", 0); }),
              "QVML error in 'a.qvml:3': failed to cast node value '+3' to type 'int'");
    EXPECT_EQ(thrownMessage<QVMLException>([] { valueOf<Size>("10"); }),
              "QVML error: failed to cast node value '10' to type 'class TSize<int>'");
    EXPECT_THROW(valueOf<bool>("True"), QVMLException);
    EXPECT_THROW(valueOf<double>(".5"), QVMLException);
    EXPECT_THROW(valueOf<Color>("nothing"), QVMLException);
}

} // namespace
