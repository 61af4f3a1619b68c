/*
 * Checks the child lookups of QVML nodes with many children against plain scans of the same child
 * list. The two random tests change trees step by step from fixed seeds; after a step each
 * findChild and findReplaced is compared with what scanFind and scanReplaced give on the bare
 * pointers. The first of them also keeps its own model of the child list, which afterAdding moves
 * along with the real one, so order and membership are checked too. The last two tests use fixed
 * trees whose positions and values can be worked out by hand.
 */
#include "framework/qvml/qvml_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Pointers = std::vector<QVMLNode*>;

// Takes the children as bare addresses, in order and with the null ones, so that lists compare by
// identity and not by content. The pointers own nothing: they hold only while the node or someone
// else keeps the children.
Pointers pointersOf(const QVMLNode& node)
{
    Pointers pointers;
    for (const QVMLNodePtr& child : node.allChildren())
        pointers.push_back(child.get());
    return pointers;
}

/// The first child of the tag that is not null, found the plain way.
QVMLNode* scanFind(const Pointers& children, std::string_view tag)
{
    for (QVMLNode* child : children) {
        // A null child is passed over, not an end to the search: a later namesake that is not null
        // is still found.
        if (!child->isNull() && child->tag() == tag)
            return child;
    }
    return nullptr;
}

/// The child that adding the node would replace, found the plain way.
std::ptrdiff_t scanReplaced(const Pointers& children, const QVMLNode& added)
{
    // A node without a tag, such as a list item, replaces nothing and is always appended.
    if (added.tag().empty())
        return -1;
    for (size_t position = 0; position < children.size(); ++position) {
        // One unique node of the two is enough. Null children count here, unlike in scanFind, so
        // the two scans can name different children for one tag.
        if ((children[position]->isUnique() || added.isUnique()) && children[position]->tag() == added.tag())
            return static_cast<std::ptrdiff_t>(position);
    }
    return -1;
}

/// The children after adding a node without children, by the rules: appended, or in the place of the first
/// namesake that either is unique, every other namesake gone.
Pointers afterAdding(const Pointers& children, QVMLNode& added)
{
    // With children b, a, c, a and a unique a added, the place is 1 and the result is b, added, c.
    // If none of the a's were unique, the place would be -1 and the result b, a, c, a, added.
    const std::ptrdiff_t place = scanReplaced(children, added);
    if (place < 0) {
        Pointers appended = children;
        appended.push_back(&added);
        return appended;
    }
    Pointers replaced;
    for (size_t position = 0; position < children.size(); ++position) {
        // The place is tested before the tag, since the child there has the added node's tag and
        // would otherwise be dropped with the other namesakes. The added node may already be in
        // the list; it then moves to the first place.
        if (static_cast<std::ptrdiff_t>(position) == place)
            replaced.push_back(&added);
        else if (children[position]->tag() != added.tag())
            replaced.push_back(children[position]);
    }
    return replaced;
}

/// Every lookup gives what a scan of the children gives, when asked once and when asked again. The probes are
/// nodes of every tag, unique and not, that could be added.
void expectLookupsAsAScan(const QVMLNode& node, const QVMLNodeList& probes, const std::string& step)
{
    // The answers are worked out from the child list before the first lookup, so that nothing a
    // lookup might change in the node can reach them.
    const Pointers children = pointersOf(node);
    std::vector<std::pair<QVMLNode*, QVMLNode*>> expected;
    for (const QVMLNodePtr& probe : probes) {
        const std::ptrdiff_t replaced = scanReplaced(children, *probe);
        expected.emplace_back(scanFind(children, probe->tag()), replaced < 0 ? nullptr : children[replaced]);
    }
    // The second round asks the same again after all lookups of the first have run, so an answer
    // that depends on earlier lookups shows up.
    for (int round = 0; round < 2; ++round) {
        for (size_t index = 0; index < probes.size(); ++index) {
            const QVMLNode& probe = *probes[index];
            ASSERT_EQ(node.findChild(probe.tag()).get(), expected[index].first)
                << step << ", tag '" << probe.tag() << "'";
            ASSERT_EQ(node.findReplaced(probe).get(), expected[index].second)
                << step << ", adding '" << probe.tag() << "', unique " << probe.isUnique();
        }
    }
}

/// The empty tag and `count` others.
std::vector<std::string> someTags(int count)
{
    // The empty tag comes on top of the count: 60 gives 61 tags, "" and t0 to t59.
    std::vector<std::string> tags{""};
    for (int index = 0; index < count; ++index)
        tags.push_back(fmt::format("t{}", index));
    return tags;
}

/// A node of each tag, unique and not, as it could be added.
QVMLNodeList probesOf(const std::vector<std::string>& tags)
{
    // Two probes for a tag, since the added node's uniqueness decides what it replaces: a unique
    // one takes the first namesake of any kind, another one only the first unique namesake. 61
    // tags make 122 probes.
    QVMLNodeList probes;
    for (const std::string& tag : tags) {
        probes.push_back(QVMLNode::create(tag));
        probes.push_back(QVMLNode::createKey(tag));
    }
    return probes;
}

// Each seed starts with two empty parents and makes 2000 random changes. Each change is made to
// the real parent and to the model list, and both are compared before the next one.
TEST(QVMLLargeNode, FindsWhatAScanFindsThroughEveryKindOfChange)
{
    // Enough tags that the node grows past the point where it indexes its children, few enough that they repeat.
    const std::vector<std::string> tags = someTags(60);
    const QVMLNodeList probes = probesOf(tags);

    for (const unsigned seed : {1U, 2U, 3U, 4U, 5U}) {
        // The seed is fixed, so a failure can be run again; the seed, step and kind are part of
        // each message.
        std::mt19937 random(seed);
        // Gives an index from 0 to count - 1. The count must not be 0, as the subtraction would
        // wrap to the largest size_t.
        const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
        const auto anyTag = [&] { return tags[pick(tags.size())]; };
        const auto newChild = [&] {
            QVMLNodePtr child = QVMLNode::create(anyTag());
            child->setUnique(pick(2) == 0);
            child->setNull(pick(8) == 0);
            return child;
        };

        // A second parent shares some children, so that a rename must reach both.
        const QVMLNodePtr parent = QVMLNode::create("parent");
        const QVMLNodePtr other = QVMLNode::create("other");
        Pointers expected;
        Pointers otherExpected;
        for (int step = 0; step < 2000; ++step) {
            // A copy, not a reference: the branches below pick references from it and go on using
            // them while the parent's own list changes.
            const QVMLNodeList children = parent->allChildren();
            const size_t kind = pick(100);
            const std::string shown = fmt::format("seed {} step {} kind {}", seed, step, kind);
            // An empty parent always gets a new child, so that the branches after this one can
            // pick from the children without asking for an index among none.
            if (kind < 45 || children.empty()) {
                const QVMLNodePtr child = newChild();
                expected = afterAdding(expected, *child);
                parent->addChild(child);
            } else if (kind < 50) {
                // A child that is already there is added once more. If neither it nor a namesake
                // is unique, the same node then stands in the list twice.
                const QVMLNodePtr& again = children[pick(children.size())];
                expected = afterAdding(expected, *again);
                parent->addChild(again);
            } else if (kind < 56) {
                const QVMLNodePtr& shared = children[pick(children.size())];
                otherExpected = afterAdding(otherExpected, *shared);
                other->addChild(shared);
            } else if (kind < 60) {
                // The parent makes this node itself, so the model can only take its address
                // afterwards, from the end of the list.
                parent->appendValue("item");
                expected.push_back(parent->allChildren().back().get());
            } else if (kind < 70) {
                const QVMLNodePtr& gone = children[pick(children.size())];
                // The search cannot miss, which erase would not survive: the lists were asserted
                // equal at the end of the step before, and a failed assertion there leaves the
                // test. Of a node that stands twice, the first place goes.
                expected.erase(std::ranges::find(expected, gone.get()));
                parent->removeChild(gone);
            } else if (kind < 72) {
                // Children are removed by identity. The new node is not in the parent, so nothing
                // may change, even if a child has its tag.
                parent->removeChild(newChild());
            } else if (kind < 82) {
                // The model stays as it is: a rename neither moves a child nor folds it with its
                // new namesakes. Unique children can come to share a tag this way, which adding
                // alone would not allow.
                children[pick(children.size())]->setTag(anyTag());
            } else if (kind < 88) {
                const QVMLNodePtr& flagged = children[pick(children.size())];
                // Changing this flag, like the unique one below, leaves the list alone and changes
                // only which child a lookup may give.
                flagged->setNull(!flagged->isNull());
            } else if (kind < 94) {
                const QVMLNodePtr& flagged = children[pick(children.size())];
                flagged->setUnique(!flagged->isUnique());
            } else if (kind < 96 && !other->allChildren().empty()) {
                const QVMLNodePtr& gone = other->allChildren()[pick(other->size())];
                // The model is changed first, while the picked child is still in the other
                // parent's list.
                otherExpected.erase(std::ranges::find(otherExpected, gone.get()));
                other->removeChild(gone);
            } else if (kind == 99 && pick(10) == 0) {
                // One step in a thousand on average, so that the list has time to grow large
                // between clearings.
                parent->clearChildren();
                expected.clear();
            }
            ASSERT_EQ(pointersOf(*parent), expected) << shown;
            ASSERT_EQ(pointersOf(*other), otherExpected) << shown;
            expectLookupsAsAScan(*parent, probes, shown);
            expectLookupsAsAScan(*other, probes, shown);
        }
    }
}

/// Every node of the tree, which holds no cycle.
void collectNodes(const QVMLNodePtr& node, QVMLNodeList& nodes)
{
    // The node comes before its children, and one with several parents is listed once for each
    // place it is reached from.
    nodes.push_back(node);
    for (const QVMLNodePtr& child : node->allChildren())
        collectNodes(child, nodes);
}

// Counts places, not distinct nodes: a node shared by two parents counts twice, as it would in a
// copy or in written text.
size_t treeSize(const QVMLNodePtr& node)
{
    QVMLNodeList nodes;
    collectNodes(node, nodes);
    return nodes.size();
}

// True also for the tree's own root. The test below asks this before it puts one node under
// another, since a cycle would make the recursion here and in collectNodes endless.
bool holds(const QVMLNode& tree, const QVMLNode* node)
{
    return &tree == node ||
           std::ranges::any_of(tree.allChildren(), [&](const QVMLNodePtr& child) { return holds(*child, node); });
}

TEST(QVMLLargeNode, FindsWhatAScanFindsThroughMergesClonesAndReadingBack)
{
    // Tags change here on nodes at any depth, in merges (into the node itself, its child or its parent), in clones,
    // in nodes added with children of their own and in trees read back from their text.
    const std::vector<std::string> tags = someTags(40);
    const QVMLNodeList probes = probesOf(tags);

    for (const unsigned seed : {1U, 2U}) {
        std::mt19937 random(seed);
        const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
        // The node may end up with fewer children than asked for, as a third of them on average
        // are unique and take the place of their namesakes.
        const auto newNode = [&](size_t children) {
            QVMLNodePtr node = QVMLNode::create(tags[pick(tags.size())]);
            node->setUnique(pick(2) == 0);
            node->setValue(fmt::format("{}", pick(1000)));
            for (size_t child = 0; child < children; ++child) {
                QVMLNodePtr added = QVMLNode::create(tags[pick(tags.size())]);
                added->setUnique(pick(3) == 0);
                added->setValue(fmt::format("{}", child));
                node->addChild(added);
            }
            return node;
        };
        const QVMLNodePtr root = QVMLNode::create("root");
        for (int step = 0; step < 250; ++step) {
            QVMLNodeList nodes;
            collectNodes(root, nodes);
            // Clearing keeps the checks after each step affordable. The list is reset as well, so
            // that the nodes picked next are still part of the tree.
            if (nodes.size() > 1000) {
                root->clearChildren();
                nodes = {root};
            }
            // Both are held by pointers of their own, so they outlast a change that takes them out
            // of the tree. They may be the same node, or one may lie within the other.
            const QVMLNodePtr one = nodes[pick(nodes.size())];
            const QVMLNodePtr other = nodes[pick(nodes.size())];
            const size_t kind = pick(8);
            const std::string shown = fmt::format("seed {} step {} kind {}", seed, step, kind);
            if (kind < 2) {
                one->addChild(newNode(pick(80)));
            } else if (kind == 2 && other != root && !holds(*other, one.get())) {
                one->addChild(other);
            } else if (kind == 3) {
                other->setTag(tags[pick(tags.size())]);
            } else if (kind == 4 && treeSize(one) + treeSize(other) < 1500) {
                // The sizes are bounded beforehand because a merge brings in copies of the other
                // node's children, and repeated merges could multiply the tree.
                one->merge(other);
            } else if (kind == 5 && treeSize(other) < 1000) {
                // A copy can go anywhere, even below the node it was made from, without closing a
                // cycle. One of its children is renamed before it is added, so the copy's own
                // lookups have to follow.
                const QVMLNodePtr copy = other->clone();
                if (copy->size() > 0)
                    copy->allChildren()[pick(copy->size())]->setTag(tags[pick(tags.size())]);
                one->addChild(copy);
            } else if (kind == 6 && treeSize(other) < 1000) {
                const QVMLDocumentPtr written = QVMLDocument::create();
                // A clone is written, so the picked node does not get the document as a further
                // parent. What is read back is not compared with it; only the lookups are, against
                // whatever children there are now.
                written->addChild(other->clone());
                const QVMLDocumentPtr read = QVMLDocument::parseText(written->emit(), "");
                for (const QVMLNodePtr& child : read->allChildren())
                    one->addChild(child);
            } else if (kind == 7 && one->size() > 0) {
                one->removeChild(one->allChildren()[pick(one->size())]);
            }
            // The tree is walked anew, as the step may have added, removed or replaced nodes at
            // any depth.
            QVMLNodeList after;
            collectNodes(root, after);
            // A node without children has nothing to find.
            for (const QVMLNodePtr& node : after) {
                if (node->size() > 0)
                    expectLookupsAsAScan(*node, probes, shown);
            }
        }
    }
}

/// A node of unique keys named from `first` up to before `last`, each valued with its origin and number.
QVMLNodePtr keys(const std::string& tag, int first, int last, std::string_view origin)
{
    // keys("a", 0, 2, "old") gives a: old with the children k0: old0 and k1: old1.
    QVMLNodePtr node = QVMLNode::createKey(tag, std::string(origin));
    for (int key = first; key < last; ++key)
        node->addChild(QVMLNode::createKey(fmt::format("k{}", key), fmt::format("{}{}", origin, key)));
    return node;
}

TEST(QVMLLargeNode, MergingReplacesKeysInPlaceAndAppendsTheRest)
{
    // The old node's keys, the later half with the new values in their old places, then the new node's own.
    std::string expected = "a: old";
    // k0 to k49 stay old, k50 to k99 turn new where they stand, and k100 to k149 follow: 150 keys
    // in rising order.
    for (int key = 0; key < 150; ++key)
        expected += fmt::format("\n  k{}: {}{}", key, key < 50 ? "old" : "new", key);

    const QVMLNodePtr parent = QVMLNode::create("p");
    parent->addChild(keys("a", 0, 100, "old"));
    // Both nodes named a have children, so the second is merged into the first, whose own value
    // "old" stays.
    parent->addChild(keys("a", 50, 150, "new"));
    ASSERT_EQ(parent->size(), 1U);
    EXPECT_EQ(parent->requireChild("a")->emit(), expected);
    EXPECT_EQ(parent->requireChild("a")->clone()->emit(), expected);

    // The direct merge must give the same as adding a namesake did above.
    const QVMLNodePtr merged = keys("a", 0, 100, "old");
    merged->merge(keys("a", 50, 150, "new"));
    EXPECT_EQ(merged->emit(), expected);
    for (const QVMLNodePtr& node : {parent->requireChild("a"), merged}) {
        for (int key = 0; key < 150; ++key) {
            const std::string value = fmt::format("{}{}", key < 50 ? "old" : "new", key);
            ASSERT_EQ(node->requireChild(fmt::format("k{}", key))->value(), value);
        }
        // Once removed, k0 has lost its place at the front: added again, it goes to the end and
        // the count is back at 150.
        node->removeChild(node->requireChild("k0"));
        node->addChild(QVMLNode::createKey("k0", "again"));
        EXPECT_EQ(node->allChildren().back()->value(), "again");
        EXPECT_EQ(node->size(), 150U);
    }
}

TEST(QVMLLargeNode, AKeyAddedAfterRepeatedTagsTakesTheFirstPlaceAndTheRestGo)
{
    const QVMLNodePtr parent = keys("p", 0, 40, "v");
    // These are not unique, but the keys they meet are, so each takes its namesake's place and
    // brings an empty value; the count stays 40. The two b's have no unique namesake and are both
    // appended, which makes 42.
    for (const int position : {5, 20, 30})
        parent->addChild(QVMLNode::create(fmt::format("k{}", position)));
    parent->addChild(QVMLNode::create("b"));
    parent->addChild(QVMLNode::create("b"));
    ASSERT_EQ(parent->size(), 42U);
    ASSERT_EQ(parent->requireChild("k5")->value(), "");

    // The unique b takes the first b's place at 40 and the second goes, leaving 41. The plain k39
    // then replaces the key at 39.
    parent->addChild(QVMLNode::createKey("b", "1"));
    parent->addChild(QVMLNode::create("k39"));
    ASSERT_EQ(parent->size(), 41U);
    EXPECT_EQ(parent->allChildren()[39]->tag(), "k39");
    EXPECT_EQ(parent->allChildren()[40]->tag(), "b");
    EXPECT_EQ(parent->requireChild("b")->value(), "1");
    EXPECT_EQ(parent->requireChild("k38")->value(), "v38");
    EXPECT_EQ(parent->findChild("k40"), nullptr);
}

} // namespace
