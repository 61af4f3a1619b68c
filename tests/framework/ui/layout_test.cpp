/*
 * Loads small widget trees from style text, lays them out and compares the rects, events and log
 * lines with fixed expectations. One group of tests pins the plain geometry of anchors, boxes and
 * grids, a second changes trees that have settled and checks that skipped placements leave the
 * same result as full ones, and a third drives layouts and handlers that would never come to rest
 * by themselves. Rects read as x, y, width and height, and an edge is the last pixel inside, so a
 * widget at 100 that is 10 high has its bottom at 109. Scripts change the tree through lua, and
 * settle() then ends the turn and delivers what was put off until that point. The root widget is
 * shared, so the table-driven tests clear its children before each case.
 */
#include "framework/ui/layout/anchor_layout.h"
#include "support/ui/ui_fixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A box of `height` holding `count` children of 20 x 10, c0 at its top and each next one below the one before.
std::string anchoredList(int count, int height)
{
    std::string list = fmt::format("UIWidget\n  id: box\n  size: 100 {}\n", height);
    for (int index = 0; index < count; ++index) {
        // Only the left and top edges get anchors, so a child is moved but never stretched and
        // keeps its 20 x 10.
        list += fmt::format("  UIWidget\n    id: c{}\n    size: 20 10\n    anchors.left: parent.left\n", index);
        // A bottom edge is the last pixel of a widget, so each child starts 9 below the one
        // before, not 10: six children have their tops at 0, 9, 18, 27, 36 and 45. The first child
        // has no previous sibling and hangs from the parent instead.
        list += index == 0 ? "    anchors.top: parent.top\n" : "    anchors.top: prev.bottom\n";
    }
    return list;
}

/// Keys of a parent at "100 100 100 100" and of its children a and b, both 20 x 10, with the rects that they give.
struct LayoutCase {
    // Shown by the trace of a failing case, since the expectations run inside a shared loop.
    const char* name;
    // The three key strings are inserted into the style text by loadPair, which turns each ";"
    // into a line break. An empty string adds no key.
    const char* parentKeys;
    const char* aKeys;
    const char* bKeys;
    const char* a;
    const char* b;
    // Cases whose layout fits the box to its children give another rect. The others rely on this
    // default and thereby check that laying out the children left the box itself alone.
    const char* parent = "100 100 100 100";
};

// Gives the tests a box with two children, a and b, whose keys vary from case to case. loadPair
// builds the tree, and check runs a table of cases through it and compares the three rects.
class LayoutTest : public UiTest {
protected:
    /// Keys are separated by ";".
    void loadPair(std::string_view parentKeys, std::string_view aKeys, std::string_view bKeys)
    {
        // Each ";" becomes a line break followed by the indentation, so spaces that follow a ";"
        // nest a key deeper. With an indentation of two, "layout:;  type: grid" becomes "layout:"
        // at depth two and "type: grid" at depth four, which makes the type a key of the layout.
        // Empty keys give a line of blanks only.
        const auto lines = [](std::string_view keys, std::string_view indentation) {
            std::string text(indentation);
            for (const char c : keys)
                text += c == ';' ? "\n" + std::string(indentation) : std::string(1, c);
            return text + "\n";
        };
        // The ids box, a and b are used again by each case, so the widgets of the case before have
        // to go first or a lookup by id could meet them.
        g_ui.getRootWidget()->destroyChildren();
        // Both children start in the box's top left corner with the same rect. A child that no
        // rule places therefore shows up as "100 100 20 10", which is what the cases about missing
        // targets and hidden or surplus children expect. The case's keys come after the default
        // rect of each widget.
        load("UIWidget\n  id: box\n  rect: 100 100 100 100\n" + lines(parentKeys, "  ") +
             "  UIWidget\n    id: a\n    rect: 100 100 20 10\n" + lines(aKeys, "    ") +
             "  UIWidget\n    id: b\n    rect: 100 100 20 10\n" + lines(bKeys, "    "));
    }

    // The rects are read right after loading, without a settle(), so the first placement must
    // already be complete when the tree has been loaded.
    void check(std::initializer_list<LayoutCase> cases)
    {
        for (const LayoutCase& item : cases) {
            SCOPED_TRACE(item.name);
            loadPair(item.parentKeys, item.aKeys, item.bKeys);
            EXPECT_EQ(rectOf("a"), item.a);
            EXPECT_EQ(rectOf("b"), item.b);
            EXPECT_EQ(rectOf("box"), item.parent);
        }
        // The log is looked at once, after the whole table, so no case may log anything. This also
        // means that an anchor to a missing sibling is ignored silently rather than reported.
        EXPECT_THAT(log.texts(), ElementsAre());
    }
};

// When both edges of an axis are anchored the child is stretched between them. With one edge or a
// centre it is moved and keeps its size.
TEST_F(LayoutTest, AnchorsMoveFirstAndThenStretch)
{
    // In the first case the padding leaves 110 to 189, and the margins 1 2 3 4 (top, right,
    // bottom, left) leave 114 to 187 across and 111 to 186 down, hence 74 x 76. In the second, a
    // ends at 199 and starts at 180; b must end at 180 less its margin of 3, at 177, and so starts
    // at 158. In the third, a spans 100 to 180 inclusive, which is 81 wide. In the last, a's
    // vertical centre prevails over its top anchor, and b's margins shift its centre by 5 - 2: 140
    // becomes 143.
    check({
        {"fill and centre", "padding: 10", "anchors.fill: parent;margin: 1 2 3 4", "anchors.centerIn: parent",
         "114 111 74 76", "140 145 20 10"},
        {"edges share a pixel", "", "anchors.right: parent.right;anchors.bottom: parent.bottom",
         "anchors.right: prev.left;anchors.bottom: a.top;margin-right: 3", "180 190 20 10", "158 181 20 10"},
        {"a later sibling is placed first", "", "anchors.left: parent.left;anchors.right: next.left",
         "anchors.right: parent.right", "100 100 81 10", "180 100 20 10"},
        {"missing targets", "", "anchors.top: prev.bottom;anchors.left: nobody.right", "anchors.top: next.bottom",
         "100 100 20 10", "100 100 20 10"},
        {"names that only begin as the keywords do name no widget", "",
         "anchors.left: parents.right;anchors.top: nextb.bottom",
         "anchors.top: preva.bottom;anchors.left: parent2.left", "100 100 20 10", "100 100 20 10"},
        {"centres keep the size", "", "anchors.top: parent.top;anchors.verticalCenter: parent.verticalCenter",
         "anchors.horizontalCenter: parent.horizontalCenter;margin-left: 5;margin-right: 2", "100 145 20 10",
         "143 100 20 10"},
    });
}

// A vertical box stretches its children across its width and a horizontal box across its height,
// unless a child has a fixed size. Hidden children take up neither room nor spacing.
TEST_F(LayoutTest, BoxesStackAndStretchTheirChildren)
{
    // In "column" the padding leaves 96 across, a's side margins 6 and 2 cut its width to 88, and
    // it is centred in the 96: 102 + 4 = 106. Down the column, a starts at 102 + 1 = 103 and b at
    // 103 + 10 + 3 + 5 = 121. In "row" the negative spacing pulls b back before its margin pushes
    // it on: 100 + 20 - 2 + 4 = 122. In "fitted" the box shrinks to 2 + 10 + 5 + 10 + 2 = 29,
    // while its width stays 100.
    check({
        {"column", "layout:;  type: verticalBox;  spacing: 5;padding: 2", "margin: 1 6 3 2", "", "106 103 88 10",
         "102 121 96 10"},
        {"from the bottom", "layout:;  type: verticalBox;  spacing: 5;  align-bottom: true", "", "", "100 174 100 10",
         "100 189 100 10"},
        {"fixed in a column", "layout: verticalBox", "fixed-size: true", "fixed-size: true;text-align: left",
         "140 100 20 10", "100 110 20 10"},
        {"hidden", "layout:;  type: verticalBox;  spacing: 5", "visible: false", "", "100 100 20 10", "100 100 100 10"},
        {"row", "layout:;  type: horizontalBox;  spacing: -2", "fixed-size: true;text-align: bottom", "margin-left: 4",
         "100 189 20 10", "122 100 20 100"},
        {"from the right", "layout:;  type: horizontalBox;  spacing: 5;  align-right: true", "fixed-size: true", "",
         "154 145 20 10", "179 100 20 100"},
        {"fitted", "layout:;  type: verticalBox;  spacing: 5;  fit-children: true;padding: 2", "", "", "102 102 96 10",
         "102 117 96 10", "100 100 100 29"},
        {"fitted from the right", "layout:;  type: horizontalBox;  spacing: 5;  fit-children: true;  align-right: true",
         "", "", "99 100 20 100", "124 100 20 100", "100 100 45 100"},
    });
}

// A cell decides the size of its child, less the child's margins, so the 20 x 10 of the style
// shows only on a child that gets no cell.
TEST_F(LayoutTest, GridsFillTheirCellsLineByLine)
{
    // Cells are 16 x 16 and there is one column unless the style says otherwise. In "one column" b
    // starts at 100 + 16 + 2 = 118 and the box is fitted to 16 + 2 + 16 = 34. In "spread" the 40
    // pixels that two cells of 30 leave free go between them, which puts b at 100 + 30 + 40 = 170.
    // In "flowing" two cells and a gap need 45 + 10 + 45 = 100, exactly the width, so both fit on
    // one line. In "full" the only cell is taken by a, and b keeps its rect.
    check({
        {"one column", "layout:;  type: grid;  cell-spacing: 2;  fit-children: true", "margin: 1", "", "101 101 14 14",
         "100 118 16 16", "100 100 100 34"},
        {"spread", "layout:;  type: grid;  cell-size: 30 20;  num-columns: 2;  auto-spacing: true", "", "",
         "100 100 30 20", "170 100 30 20"},
        {"flowing", "layout:;  type: grid;  cell-size: 45 20;  cell-spacing: 10;  flow: true", "", "", "100 100 45 20",
         "155 100 45 20"},
        {"full", "layout:;  type: grid;  num-lines: 1", "", "", "100 100 16 16", "100 100 20 10"},
    });
}

TEST_F(LayoutTest, AFlowingGridHasAtMost255Columns)
{
    loadPair("layout:;  type: grid;  cell-size: 1 1;  flow: true", "", "");
    // At 256 wide, 256 cells of one pixel would fit, one more than the limit. That b stands at
    // 101, in the second column, shows that the limit leaves the flow itself intact.
    lua.run("box:setWidth(256)");
    EXPECT_EQ(lua.eval("box:getLayout():getNumColumns(), b:getX()"), "255, 101");
}

TEST_F(LayoutTest, ChildrenFollowAtOnceAndSiblingsAtTheEndOfTheTurn)
{
    // Only b depends on a, which lets the test tell two kinds of change apart: one that reaches
    // both through the parent, and one that reaches b through its sibling.
    loadPair("", "anchors.top: parent.top", "anchors.top: prev.bottom");
    // The offset lifts a from 100 to 80, and b follows to a's bottom at 89 before any settle(),
    // because a change of the parent's offset places all its children at once.
    lua.run("box:setVirtualOffset({x = 0, y = 20})");
    EXPECT_EQ(lua.eval("a:getY(), b:getY()"), "80, 89");
    // The bottom of a moves from 89 to 109, but b learns of it only when the turn ends. The two
    // reads around settle() pin both halves of that.
    lua.run("a:setHeight(30)");
    EXPECT_EQ(lua.eval("b:getY()"), "89");
    settle();
    EXPECT_EQ(lua.eval("b:getY()"), "109");

    // Removing the anchor keeps its entry: edge 1, the top, is still listed, but with type 0, and
    // it no longer holds b. If it did, a height of 5 would pull b up to 80 + 4 = 84; instead b
    // stays at 109.
    lua.run("b:removeAnchor(1) a:setHeight(5) settle()");
    EXPECT_EQ(lua.eval("b:getY(), b:getAnchors(), b:getAnchorType(1)"), "109, {1}, 0");
}

// The layout may skip a child whose last placement left it where it was, for as long as nothing that the placement
// reads changes; each case changes one such thing, and has the layout place the children where the change does not.
TEST_F(LayoutTest, APlacementThatWouldMoveAChildIsNeverSkipped)
{
    struct Case {
        const char* name;
        const char* bKeys;
        // Ends with update() where the change by itself does not place the children at once. The
        // cases without it check that the setter does.
        const char* change;
        const char* b;
        // Stands behind the fields that each case gives, so that cases in which a stays free in
        // the corner can leave out its keys and rect.
        const char* aKeys = "";
        const char* a = "100 100 20 10";
    };
    // Bottoms are one less than position plus height: a moved to y 150 puts b at 159, and a grown
    // to 30 puts it at 129. With the box grown to 150, its bottom is at 249, so b on the bottom
    // starts at 240 and b on the centre at 100 + 75 - 5 = 170. In the case where a is destroyed b
    // is both first and last child, which is why its rect is expected twice; it keeps the place
    // that the lost target gave it.
    constexpr Case cases[] = {
        {"a target that moves", "anchors.top: a.bottom", "a:move(130, 150) update()", "100 159 20 10", "",
         "130 150 20 10"},
        {"a target that grows", "anchors.top: a.bottom", "a:setHeight(30) update()", "100 129 20 10", "",
         "100 100 20 30"},
        {"a sibling that takes the name of the target", "anchors.top: x.bottom", "a:setId('x') update()",
         "100 109 20 10"},
        {"a margin of its own", "anchors.top: a.bottom", "b:setMarginTop(4)", "100 113 20 10"},
        {"the parent's padding", "anchors.left: parent.left", "box:setPaddingLeft(6)", "106 100 20 10"},
        {"the parent's scroll offset", "anchors.top: parent.top", "box:setVirtualOffset({x = 0, y = 7})",
         "100 93 20 10"},
        {"the parent moving", "anchors.top: parent.top;anchors.left: parent.left", "box:move(40, 50) update()",
         "40 50 20 10"},
        {"a target that is gone", "anchors.top: a.bottom", "a:destroy() a = nil collectgarbage() update()",
         "100 109 20 10", "", "100 109 20 10"},
        // 2 is the bottom edge.
        {"a later target that gets anchors", "", "b:addAnchor(2, 'parent', 2)", "100 190 20 10",
         "anchors.top: b.bottom", "100 199 20 10"},
        {"the parent growing under a child on its bottom", "anchors.bottom: parent.bottom",
         "box:resize(100, 150) update()", "100 240 20 10"},
        {"the parent growing under a child on its centre", "anchors.verticalCenter: parent.verticalCenter",
         "box:resize(100, 150) update()", "100 170 20 10"},
        {"the parent growing under a child on its top", "anchors.top: parent.top;anchors.left: parent.left",
         "box:resize(100, 150) update() box:move(40, 50) update()", "40 50 20 10"},
        {"a target that moves after the parent grew", "anchors.top: a.bottom",
         "box:resize(100, 150) update() a:move(130, 150) update()", "100 159 20 10", "", "130 150 20 10"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        loadPair("", item.aKeys, item.bKeys);
        // The call to update() after the definition matters: it makes a pass over children that
        // already stand where they belong, so that the pass after the change has placements it may
        // skip. Without it the cases could pass without testing a skip.
        lua.run("function update() box:getLayout():update() end update()");
        lua.run(item.change);
        // By place, since a may be renamed.
        const auto rects = [&] {
            const UIWidgetPtr box = find("box");
            return stdext::to_string(box->getFirstChild()->getRect()) + ", " +
                   stdext::to_string(box->getLastChild()->getRect());
        };
        // Compared before and after the turn ends: the first check shows that the placement came
        // at once, the second that nothing put off until the end of the turn moves a child again.
        EXPECT_EQ(rects(), std::string(item.a) + ", " + item.b);
        settle();
        EXPECT_EQ(rects(), std::string(item.a) + ", " + item.b);
    }
}

// Changes that reach a placement through the child list, the anchors, the layout or a widget's limits rather than
// through a target's place; after each, placing every child with nothing skipped must move nothing.
TEST_F(LayoutTest, ASkippedPlacementLeavesNothingBehind)
{
    // NOLINTBEGIN(bugprone-suspicious-missing-comma): the longer changes are one script split over two lines.
    constexpr const char* changes[] = {
        "box:moveChildToIndex(c, 1)",
        "box:reorderChildren({c, b, a})",
        "a:lower()",
        "local n = UIWidget.create() n:resize(30, 30) box:insertChild(2, n)",
        "a:destroy() local n = UIWidget.create() n:setId('a') n:setRect({x = 150, y = 150, width = 5, height = 5}) "
        "box:addChild(n)",
        "a:setParent(root) settle() a:move(0, 0) a:setParent(box)",
        "b:removeAnchor(1) settle() a:setHeight(40) settle() b:addAnchor(1, 'prev', 2)",
        "b:breakAnchors() settle() b:addAnchor(1, 'c', 2)",
        "box:setLayout(UIAnchorLayout.create(box)) a:addAnchor(3, 'parent', 3) c:addAnchor(1, 'prev', 2)",
        "box:getLayout():disableUpdates() a:setHeight(33) box:getLayout():enableUpdates() c:setMarginLeft(1)",
        "a:setMinSize({width = 40, height = 40})",
        "a:setMaxSize({width = 10, height = 5})",
        "local n = UIWidget.create() n:setParent(a) n:resize(5, 5) n:addAnchor(2, 'parent', 2) settle() "
        "box:setHeight(10)",
        "a:setLayout(UIVerticalLayout.create(a)) local n = UIWidget.create() n:resize(5, 5) n:setParent(a) settle() "
        "n:setHeight(50)",
        "root:resize(300, 200) settle() root:resize(400, 300)",
        // Children without anchors, first and last, which the layout passes over.
        "a:breakAnchors() settle() b:setMarginTop(3)",
        "c:breakAnchors() settle() a:setHeight(30) settle() c:addAnchor(1, 'b', 2)",
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const char* change : changes) {
        // The script itself names the case in a failure, as these cases have no name.
        SCOPED_TRACE(change);
        g_ui.getRootWidget()->destroyChildren();
        // The box hangs from the bottom right of the root, so resizing the root moves it along
        // with its children. b finds a through "prev" while c names it, so a change of the child
        // order gives b another target and leaves c's as it was, and a new widget with the id a
        // does the opposite for c.
        load("UIWidget\n  id: box\n  size: 100 100\n  anchors.right: parent.right\n  anchors.bottom: parent.bottom\n"
             "  UIWidget\n    id: a\n    size: 20 10\n    anchors.top: parent.top\n    anchors.left: parent.left\n"
             "  UIWidget\n    id: b\n    size: 20 10\n    anchors.top: prev.bottom\n    anchors.left: prev.right\n"
             "  UIWidget\n    id: c\n    size: 20 10\n    anchors.top: a.bottom\n    anchors.left: parent.left\n");
        lua.run(change);
        // No rect is written down for these changes. An empty result means that a pass which skips
        // nothing found each widget already in its place.
        EXPECT_EQ(movedByAFullPlacement(), "");
    }
}

// A list's first children that stayed settled are passed over without a look at their targets. Each change reaches
// one of them, or what they read of the parent, after passes that found them settled; the rects must then be those
// of a placement with nothing skipped, and each update must move what it moved before.
TEST_F(LayoutTest, TheSettledFirstChildrenOfAListAreSeenToChange)
{
    struct Case {
        const char* change;
        // With no change, c5 stands at 5 x 9 = 45, and a change higher up shifts it by as much as
        // it shifts the chain: c2 at 30 high adds 20, giving 65. A child that is taken out takes 9
        // with it, giving 36, but a hidden one still serves as a target, so 45 stays. With c3 held
        // on the bottom of a box 200 high, c3 ends at 199, c4 starts there and ends at 208, and c5
        // starts at 208. Where c5 itself is moved up the list, the last child is c4.
        const char*
            moved; ///< The rect of the last child after the change and an update; each top is its target's bottom.
    };
    // NOLINTBEGIN(bugprone-suspicious-missing-comma): the longer changes are one script split over two lines.
    constexpr Case cases[] = {
        {"", "0 45 20 10"},
        {"c2:setHeight(30)", "0 65 20 10"},
        {"c1:setMarginTop(4)", "0 49 20 10"},
        {"c1:move(0, 15)", "0 45 20 10"},
        {"box:setPaddingTop(6)", "0 51 20 10"},
        {"box:setPaddingLeft(3)", "3 45 20 10"},
        {"c3:breakAnchors() c3:addAnchor(1, 'parent', 1) c3:addAnchor(3, 'parent', 3)", "0 18 20 10"},
        {"c2:breakAnchors() c2:addAnchor(1, 'prev', 2) c2:addAnchor(3, 'parent', 3)", "0 45 20 10"},
        {"c2:breakAnchors() c2:addAnchor(1, 'parent', 1) c2:addAnchor(3, 'parent', 3)", "0 27 20 10"},
        {"c2:breakAnchors() c2:addAnchor(1, 'c0', 2) c2:addAnchor(3, 'parent', 3)", "0 36 20 10"},
        {"c2:destroy()", "0 36 20 10"},
        {"local n = UIWidget.create() n:resize(20, 25) box:insertChild(2, n) n:addAnchor(1, 'prev', 2)", "0 69 20 10"},
        {"c3:setVisible(false)", "0 45 20 10"},
        {"c2:setId('x') c5:breakAnchors() c5:addAnchor(1, 'x', 2) c5:addAnchor(3, 'parent', 3)", "0 27 20 10"},
        {"c4:addAnchor(2, 'parent', 2) settle() box:setHeight(200)", "0 199 20 10"},
        {"c3:addAnchor(2, 'parent', 2) settle() box:setHeight(200)", "0 208 20 10"},
        {"box:moveChildToIndex(c5, 1)", "0 36 20 10"},
        {"c5:breakAnchors() c5:addAnchor(1, 'parent', 1) c5:addAnchor(3, 'parent', 3) c5:setMarginTop(50) "
         "c1:breakAnchors() c1:addAnchor(1, 'c5', 2) c1:addAnchor(3, 'parent', 3)",
         "0 50 20 10"},
        {"c0:breakAnchors() c0:addAnchor(1, 'parent', 1) c0:addAnchor(3, 'parent', 3) c0:setMarginTop(9)",
         "0 54 20 10"},
        {"c1:destroy()", "0 36 20 10"},
        {"local n = UIWidget.create() n:resize(20, 5) box:insertChild(1, n)", "0 45 20 10"},
        {"local n = UIWidget.create() n:resize(20, 5) box:insertChild(3, n)", "0 31 20 10"},
        {"c2:setVisible(false) update() c2:setVisible(true)", "0 45 20 10"},
        {"c1:setMarginLeft(7) c1:setMarginTop(2)", "0 47 20 10"},
        {"c1:setMarginBottom(8)", "0 45 20 10"},
        {"box:resize(60, 60)", "0 45 20 10"},
        {"c1:setParent(g_ui.getRootWidget())", "0 36 20 10"},
        {"box:moveChildToIndex(c1, 4)", "0 45 20 10"},
        {"box:move(7, 3)", "7 48 20 10"},
        {"c0:setHeight(20)", "0 55 20 10"},
        {"c0:setVisible(false)", "0 45 20 10"},
        {"c1:setVisible(false) update() c1:setMarginTop(3) c1:setVisible(true)", "0 48 20 10"},
        {"c0:setId('first') c1:breakAnchors() c1:addAnchor(1, 'first', 2) c1:addAnchor(3, 'parent', 3)", "0 45 20 10"},
        {"c2:setMarginTop(4) update() c2:setMarginTop(0)", "0 45 20 10"},
        {"c0:setParent(g_ui.getRootWidget()) box:insertChild(1, c0)", "0 45 20 10"},
        {"box:setPaddingTop(6) update() box:setPaddingTop(0)", "0 45 20 10"},
        {"c5:breakAnchors() c5:addAnchor(1, 'parent', 1) c5:addAnchor(3, 'parent', 3) c5:setMarginTop(70) "
         "c1:breakAnchors() c1:addAnchor(1, 'c0', 2) c1:addAnchor(3, 'parent', 3) update() settle() update() update() "
         "c0:setId('zz') c5:setId('c0')",
         "0 70 20 10"},
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const Case& item : cases) {
        SCOPED_TRACE(item.change);
        g_ui.getRootWidget()->destroyChildren();
        load(anchoredList(6, 100));
        // The ids are bound to globals here so that a change can still reach a child after it was
        // renamed or moved to another parent. The repeated passes at the end, on both sides of a
        // settle(), let the list be found settled more than once before the change comes.
        lua.run("for i = 0, 5 do _G['c' .. i] = box:getChildById('c' .. i) end "
                "function update() box:getLayout():update() end update() settle() update() update()");
        lua.run(item.change);
        // A separate run, so that the change script has returned before the pass starts. Some
        // changes call update() in the middle as well, to have a pass see the state in between.
        lua.run("update()");
        // The written rect catches an error that the full placement would share with the skipping
        // one; the comparison after it covers the children whose rects are not written down.
        EXPECT_EQ(stdext::to_string(find("box")->getLastChild()->getRect()), item.moved);
        EXPECT_EQ(movedByAFullPlacement(), "");
    }
    // Several changes rename, destroy or reorder targets, and one leaves a child anchored to a
    // later sibling; none of them may be reported as an anchor loop.
    EXPECT_THAT(log.texts(), ElementsAre());
}

// While no child of a list moved since its settled run was checked, an update places only the children of the run whose
// anchors changed, in their order. Each change below sets anchors again, in the middle of the run, on several children
// at once, to a later child, beside a child that moved, or from a script that moves another child; the rects and the
// geometry events after it, and after later updates, must be those of looking at every child of the run.
TEST_F(LayoutTest, AQuietRunPlacesItsChildrenAsLookingAtEachOneDoes)
{
    // The fourth change shows why the order matters: c6 goes to the top of the box at 0, and c3,
    // which stands before it in the list, hangs from its bottom at 9. c3 can only be right if c6
    // is placed before it, although a walk down the list meets c3 first.
    constexpr const char* changes[] = {
        "c3:removeAnchor(1) update() c3:addAnchor(1, 'prev', 2)",
        "c3:addAnchor(1, 'c1', 2)",
        "c2:addAnchor(1, 'c0', 2) c5:addAnchor(1, 'c2', 2)",
        "c6:addAnchor(1, 'parent', 1) c3:addAnchor(1, 'c6', 2)",
        "c1:addAnchor(3, 'prev', 4) c6:addAnchor(1, 'parent', 1)",
        "c7:setHeight(30) c2:addAnchor(1, 'c0', 2)",
        "c0:setMarginTop(5) c3:removeAnchor(1) update() c3:addAnchor(1, 'prev', 2)",
        "c4.onLayoutUpdate = function() c6:setMarginTop(4) end c4:setLayout(UIAnchorLayout.create(c4)) "
        "c4:addAnchor(1, 'c1', 2)",
        "c5:move(0, 90) c6:addAnchor(1, 'c3', 2)",
        // A child that moved, and then a change of the list that leaves the place where it moved stale.
        "c5:move(0, 90) box:removeChild(c2)",
        "c6:setMarginTop(3) c1:destroy() update() c4:move(0, 90)",
        "c4:move(0, 90) box:moveChildToIndex(c7, 1)",
        "c5:move(0, 90) box:reorderChildren({c7, c6, c5, c4, c3, c2, c1, c0})",
        "c6:move(0, 90) update() local n = g_ui.createWidget('UIWidget') n:resize(20, 10) box:insertChild(2, n) "
        "n:addAnchor(1, 'prev', 2) c3:move(0, 90)",
    };
    // Runs all changes with the shortcut on or off and returns one string for each, in the order
    // of the table, so that the two results can be compared index by index.
    const auto placeAll = [&](bool passesOver) {
        // Set before the tree is loaded, so that the passes which build up the settled run already
        // work in the chosen mode.
        UIAnchorLayout::setQuietRunShortcut(passesOver);
        std::vector<std::string> found;
        for (const char* change : changes) {
            g_ui.getRootWidget()->destroyChildren();
            load(anchoredList(8, 200));
            // Each geometry event is noted with the new rect and the old position. A child that is
            // moved twice, or in another order, therefore gives a different string even when the
            // final rects agree.
            lua.run("geometryLog = {} for i = 0, 7 do local c = box:getChildById('c' .. i) _G['c' .. i] = c "
                    "c.onGeometryChange = function(self, new, old) table.insert(geometryLog, string.format("
                    "'%s %d %d %d %d<%d %d', self:getId(), new.x, new.y, new.width, new.height, old.x, old.y)) end end "
                    "function update() box:getLayout():update() end update() settle() update() update()");
            lua.run(change);
            std::string rects;
            // The later rounds matter as much as the first: a child wrongly taken for settled may
            // only be put right, or moved again, by a later pass, and the extra event then shows
            // in that round.
            for (int round = 0; round < 3; ++round) {
                lua.run("update()");
                settle();
                for (const UIWidgetPtr& child : find("box")->getChildren())
                    rects += stdext::to_string(child->getRect()) + ", ";
                rects += lua.eval("table.concat(geometryLog, ',')") + " / ";
                // Emptied after each round, so that an event is counted in the round in which it
                // arrived and one that comes a round late makes the strings differ.
                lua.run("geometryLog = {}");
            }
            found.push_back(rects);
        }
        // The switch belongs to the class and not to one layout, so it would outlive this test. It
        // is put back on whichever mode was run.
        UIAnchorLayout::setQuietRunShortcut(true);
        return found;
    };
    // The slower way, which looks at each child of the run, is the reference. No expected rects
    // are written down for these changes.
    const std::vector<std::string> lookingAtEach = placeAll(false);
    const std::vector<std::string> passingOver = placeAll(true);
    // Compared one change at a time, with the script as the message, so that one difference does
    // not hide the others.
    for (size_t index = 0; index < std::size(changes); ++index)
        EXPECT_EQ(passingOver[index], lookingAtEach[index]) << changes[index];
    EXPECT_THAT(log.texts(), ElementsAre());
}

// Placing a child runs scripts, which may change the parent's list of children in the middle of a pass. The pass goes
// on over the children as they were when it began: the ones taken away are still met, alive, and the ones added wait
// for the next pass. The rects and geometry events right after the disturbed pass, and after the turn settled, were
// recorded with a pass that copied the list before it began.
TEST_F(LayoutTest, APassOverChildrenThatAScriptChangesGoesOnOverTheListAsItBegan)
{
    struct Case {
        const char* change; ///< Run once, from c2's layout update in the middle of the pass.
        // Two snapshots, each closed by " / ": right after the disturbed pass, and after the turn.
        // Each lists the children in their new order and then the events as id, new y and old y.
        // In the reversed list c2 and c1 were placed at 20 and 11 before the script ran, and c3 to
        // c7 after it; the first snapshot holds this mixture, and the second moves c2 to 99 + 9 =
        // 108 and c1 to 117. The first event list is empty because events are delivered only when
        // the turn settles, so c1 gets one event from 9 to 117.
        const char* rects;
    };
    const Case cases[] = {
        {"c4:destroy()",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c5 0 38 20 10, c6 0 47 20 10, c7 0 56 20 10, '' / "
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c5 0 38 20 10, c6 0 47 20 10, c7 0 56 20 10, 'c0 "
         "0 0,c1 11 9,c2 20 18,c3 29 27,c5 38 45,c6 47 54,c7 56 63' / "},
        {"box:removeChild(c5)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c6 0 47 20 10, c7 0 56 20 10, '' / "
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c6 0 47 20 10, c7 0 56 20 10, 'c0 "
         "0 0,c1 11 9,c2 20 18,c3 29 27,c4 38 36,c6 47 54,c7 56 63' / "},
        {"local n = g_ui.createWidget('UIWidget', box) n:setId('n') n:resize(20, 10) n:addAnchor(1, 'prev', 2)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c5 0 47 20 10, c6 0 56 20 10, c7 0 "
         "65 20 10, n 0 0 20 10, '' / c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c5 0 "
         "47 20 10, c6 0 56 20 10, c7 0 65 20 10, n 0 74 20 10, 'c0 0 0,c1 11 9,c2 20 18,c3 29 27,c4 38 36,c5 47 45,c6 "
         "56 54,c7 65 63' / "},
        {"local n = g_ui.createWidget('UIWidget') n:setId('n') n:resize(20, 10) box:insertChild(4, n) "
         "n:addAnchor(1, 'prev', 2)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, n 0 29 20 10, c3 0 38 20 10, c4 0 47 20 10, c5 0 56 20 10, c6 0 "
         "65 20 10, c7 0 74 20 10, '' / c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, n 0 29 20 10, c3 0 38 20 10, c4 0 "
         "47 20 10, c5 0 56 20 10, c6 0 65 20 10, c7 0 74 20 10, 'c0 0 0,c1 11 9,c2 20 18,c3 38 27,c4 47 36,c5 56 "
         "45,c6 65 54,c7 74 63' / "},
        {"box:moveChildToIndex(c6, 1)",
         "c6 0 54 20 10, c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c5 0 47 20 10, c7 0 "
         "56 20 10, '' / c6 0 54 20 10, c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c5 0 "
         "47 20 10, c7 0 56 20 10, 'c0 0 0,c1 11 9,c2 20 18,c3 29 27,c4 38 36,c5 47 45,c7 56 63' / "},
        {"box:reorderChildren({c7, c6, c5, c4, c3, c2, c1, c0})",
         "c7 0 63 20 10, c6 0 72 20 10, c5 0 81 20 10, c4 0 90 20 10, c3 0 99 20 10, c2 0 20 20 10, c1 0 11 20 10, c0 "
         "0 0 20 12, '' / c7 0 63 20 10, c6 0 72 20 10, c5 0 81 20 10, c4 0 90 20 10, c3 0 99 20 10, c2 0 108 20 10, "
         "c1 0 117 20 10, c0 0 0 20 12, 'c0 0 0,c1 117 9,c2 108 18,c6 72 54,c5 81 45,c4 90 36,c3 99 27' / "},
        {"c3:destroy() c6:destroy() box:moveChildToIndex(c7, 4)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c7 0 29 20 10, c4 0 38 20 10, c5 0 47 20 10, '' / c0 0 0 20 12, "
         "c1 0 11 20 10, c2 0 20 20 10, c7 0 29 20 10, c4 0 38 20 10, c5 0 47 20 10, 'c0 0 0,c1 11 9,c2 20 18,c7 29 "
         "63,c4 38 36,c5 47 45' / "},
        {"c4:destroy() box:getLayout():update() box:removeChild(c6)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c5 0 38 20 10, c7 0 47 20 10, '' / c0 0 0 20 12, "
         "c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c5 0 38 20 10, c7 0 47 20 10, 'c0 0 0,c1 11 9,c2 20 18,c3 29 "
         "27,c5 38 45,c7 47 63' / "},
        // Children that leave for another parent, the root or the sibling whose update changes the list, are met where
        // the pass found them; the rects equal those of a pass over a copy of the list.
        {"g_ui.getRootWidget():addChild(c5) g_ui.getRootWidget():addChild(c3)",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c4 0 29 20 10, c6 0 38 20 10, c7 0 47 20 10, '' / c0 0 0 20 12, "
         "c1 0 11 20 10, c2 0 20 20 10, c4 0 29 20 10, c6 0 38 20 10, c7 0 47 20 10, 'c0 0 0,c1 11 9,c2 20 18,c4 29 "
         "36,c6 38 54,c7 47 63' / "},
        {"c5:setParent(c2) c6:destroy()",
         "c0 0 0 20 12, c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c7 0 47 20 10, '' / c0 0 0 20 12, "
         "c1 0 11 20 10, c2 0 20 20 10, c3 0 29 20 10, c4 0 38 20 10, c7 0 47 20 10, 'c0 0 0,c1 11 9,c2 20 18,c3 29 "
         "27,c4 38 36,c7 47 63,c5 20 45' / "},
        {"box:destroyChildren()", "'' / '' / "},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.change);
        g_ui.getRootWidget()->destroyChildren();
        load(anchoredList(8, 200));
        // The text goes through fmt, so the doubled braces become the empty Lua table and the
        // single pair takes the change. c2 gets a layout of its own because its layout update is
        // the hook that runs in the middle of the box's pass. The flag is cleared before the
        // change runs: a change may start another pass itself, as the one that calls update()
        // does, and would otherwise run again inside it.
        lua.run(fmt::format("geometryLog = {{}} for i = 0, 7 do local c = box:getChildById('c' .. i) _G['c' .. i] = c "
                            "c.onGeometryChange = function(self, new, old) table.insert(geometryLog, string.format("
                            "'%s %d %d', self:getId(), new.y, old.y)) end end "
                            "settle() disturb = false "
                            "c2:setLayout(UIAnchorLayout.create(c2)) "
                            "c2.onLayoutUpdate = function() if disturb then disturb = false {} end end",
                            item.change));
        // At 12 high, c0 has its bottom at 11 instead of 9, so each follower has to move by 2.
        // That makes the pass really place c2, from 18 to 20, and so run its handler; were c2
        // already in place, the change might never happen.
        lua.run("disturb = true c0:setHeight(12) box:getLayout():update()");
        std::string rects;
        // Reads the children through the box, so one that was destroyed or given to another parent
        // is missing from the rects, and a destroyed list leaves only the empty event text.
        const auto note = [&] {
            for (const UIWidgetPtr& child : find("box")->getChildren())
                rects += child->getId() + " " + stdext::to_string(child->getRect()) + ", ";
            rects += lua.eval("table.concat(geometryLog, ',')") + " / ";
            lua.run("geometryLog = {}");
        };
        note();
        settle();
        note();
        EXPECT_EQ(rects, item.rects);
    }
    EXPECT_THAT(log.texts(), ElementsAre());
}

// A parent that only gets taller or shorter leaves in place the children that follow none of its lower edges, and
// must still move every other widget, with every layout update and geometry event in the order that the layout
// gave them before it learned to pass over such children; the logs were recorded then.
TEST_F(LayoutTest, APlacementPassedOverWhileTheParentGrowsDownwardsChangesNothingElse)
{
    struct Case {
        const char* change;
        // "layout" with an id marks a layout update; an id with four numbers marks a geometry
        // event and its new rect. At a height of 150 the box ends at 249: b starts at 240, c at
        // b's bottom 249, d shrinks by its margins to 140 high, and f is centred at 100 + 75 - 5 =
        // 170. i starts at the centre, 174, and h at i's bottom, 183, though h comes first in the
        // list. a and g follow the top alone and are absent, until a change such as an offset or a
        // padding moves the top for them too.
        const char* log;
    };
    // Edges: 1 top, 2 bottom, 3 left, 4 right, 5 vertical centre, 6 horizontal centre.
    const Case cases[] = {
        {"box:setHeight(150)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, box 100 100 100 150"},
        {"box:resize(100, 130) settle() box:resize(100, 70)",
         "layout d, layout h, layout box, layout box, b 100 220 20 10, c 119 229 20 10, layout d, "
         "e 190 220 5 5, d 105 105 90 120, f 140 160 20 10, i 180 164 20 10, layout h, h1 170 173 30 10, "
         "h 170 173 30 10, box 100 100 100 130, layout d, layout h, layout box, layout box, b 100 160 20 10, "
         "c 119 169 20 10, layout d, e 190 160 5 5, d 105 105 90 60, f 140 130 20 10, i 180 134 20 10, "
         "layout h, h1 170 143 30 10, h 170 143 30 10, box 100 100 100 70"},
        {"box:setHeight(40)",
         "layout d, layout h, layout box, layout box, b 100 130 20 10, c 119 139 20 10, layout d, "
         "e 190 130 5 5, d 105 105 90 30, f 140 115 20 10, i 180 119 20 10, layout h, h1 170 128 30 10, "
         "h 170 128 30 10, box 100 100 100 40"},
        {"box:setHeight(150) settle() a:addAnchor(2, 'parent', 2) settle() box:setHeight(60)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, box 100 100 100 150, layout box, layout box, a 100 103 20 147, layout d, layout h, "
         "layout box, layout box, a 100 103 20 57, b 100 150 20 10, c 119 159 20 10, layout d, e 190 150 5 5, "
         "d 105 105 90 50, f 140 125 20 10, i 180 129 20 10, layout h, h1 170 138 30 10, h 170 138 30 10, "
         "box 100 100 100 60"},
        {"box:setHeight(150) settle() a:removeAnchor(1) a:addAnchor(1, 'parent', 5) settle() box:setHeight(60)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, box 100 100 100 150, layout box, layout box, layout box, a 100 177 20 10, "
         "layout d, layout h, layout box, layout box, a 100 132 20 10, b 100 150 20 10, c 119 159 20 10, "
         "layout d, e 190 150 5 5, d 105 105 90 50, f 140 125 20 10, i 180 129 20 10, layout h, "
         "h1 170 138 30 10, h 170 138 30 10, box 100 100 100 60"},
        {"box.onHeightChange = function(self, height) self:setVirtualOffset({x = 0, y = height - 100}) end "
         "box:setHeight(150)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, layout d, layout g, layout h, layout box, box 100 100 100 150, layout box, "
         "a 100 53 20 10, b 100 190 20 10, c 119 199 20 10, layout d, e 190 190 5 5, d 105 55 90 140, "
         "f 140 120 20 10, layout g, g1 140 50 4 4, g 140 50 20 10, i 180 124 20 10, layout h, "
         "h1 170 133 30 10, h 170 133 30 10"},
        {"box:setMaxSize({width = 300, height = 120}) box:setHeight(150) settle() box:setHeight(90)",
         "layout d, layout h, layout box, layout box, b 100 210 20 10, c 119 219 20 10, layout d, "
         "e 190 210 5 5, d 105 105 90 110, f 140 155 20 10, i 180 159 20 10, layout h, h1 170 168 30 10, "
         "h 170 168 30 10, box 100 100 100 120, layout d, layout h, layout box, layout box, b 100 180 20 10, "
         "c 119 189 20 10, layout d, e 190 180 5 5, d 105 105 90 80, f 140 140 20 10, i 180 144 20 10, "
         "layout h, h1 170 153 30 10, h 170 153 30 10, box 100 100 100 90"},
        {"box:setHeight(150) settle() g:setMarginTop(4) box:setHeight(80)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, box 100 100 100 150, layout g, layout box, layout d, layout h, layout box, "
         "layout g, g1 140 104 4 4, layout box, g 140 104 20 10, b 100 170 20 10, c 119 179 20 10, layout d, "
         "e 190 170 5 5, d 105 105 90 70, f 140 135 20 10, i 180 139 20 10, layout h, h1 170 148 30 10, "
         "h 170 148 30 10, box 100 100 100 80"},
        {"box:setHeight(150) settle() b:setId('x') c:addAnchor(1, 'x', 2) box:setHeight(70)",
         "layout d, layout h, layout box, layout box, b 100 240 20 10, c 119 249 20 10, layout d, "
         "e 190 240 5 5, d 105 105 90 140, f 140 170 20 10, i 180 174 20 10, layout h, h1 170 183 30 10, "
         "h 170 183 30 10, box 100 100 100 150, layout box, layout d, layout h, layout box, layout box, "
         "x 100 160 20 10, c 119 169 20 10, layout d, e 190 160 5 5, d 105 105 90 60, f 140 130 20 10, "
         "i 180 134 20 10, layout h, h1 170 143 30 10, h 170 143 30 10, box 100 100 100 70"},
        {"h1:setHeight(30) settle() h1:setHeight(5)",
         "layout h, h1 170 158 30 30, layout h, layout box, h 170 158 30 30, layout h, h1 170 158 30 5, "
         "layout h, layout box, h 170 158 30 5"},
        {"box:setHeight(150) box:setPaddingBottom(10) settle() box:setPaddingTop(7)",
         "layout d, layout h, layout box, layout d, layout h, layout box, layout box, b 100 230 20 10, "
         "c 119 239 20 10, layout d, e 190 230 5 5, d 105 105 90 130, f 140 165 20 10, i 180 169 20 10, "
         "layout h, h1 170 178 30 10, h 170 178 30 10, box 100 100 100 150, layout d, layout g, layout h, "
         "layout box, layout box, a 100 110 20 10, d 105 112 90 123, f 140 169 20 10, layout g, "
         "g1 140 107 4 4, g 140 107 20 10, i 180 173 20 10, layout h, h1 170 182 30 10, h 170 182 30 10"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.change);
        g_ui.getRootWidget()->destroyChildren();
        // The tree mixes the ways in which a child can depend on the parent's height: not at all
        // (a, g), directly by its bottom, its centre or both edges (b, d, f, i), and only through
        // a sibling (c through b, h through the later i). d, g and h have children of their own,
        // so it also shows in the log whether the layouts further down are updated or left alone.
        load(
            "UIWidget\n  id: box\n  rect: 100 100 100 100\n"
            "  UIWidget\n    id: a\n    size: 20 10\n    margin-top: 3\n    anchors.top: parent.top\n"
            "    anchors.left: parent.left\n"
            "  UIWidget\n    id: b\n    size: 20 10\n    anchors.bottom: parent.bottom\n    anchors.left: parent.left\n"
            "  UIWidget\n    id: c\n    size: 20 10\n    anchors.top: b.bottom\n    anchors.left: prev.right\n"
            "  UIWidget\n    id: d\n    margin: 5\n    anchors.fill: parent\n"
            "    UIWidget\n      id: e\n      size: 5 5\n      anchors.bottom: parent.bottom\n"
            "      anchors.right: parent.right\n"
            "  UIWidget\n    id: f\n    size: 20 10\n    anchors.centerIn: parent\n"
            "  UIWidget\n    id: g\n    size: 20 10\n    anchors.top: parent.top\n"
            "    anchors.horizontalCenter: parent.horizontalCenter\n"
            "    UIWidget\n      id: g1\n      size: 4 4\n      anchors.top: parent.top\n"
            "      anchors.left: parent.left\n"
            "  UIWidget\n    id: h\n    width: 30\n    anchors.top: next.bottom\n    anchors.right: parent.right\n"
            "    layout:\n      type: verticalBox\n      fit-children: true\n"
            "    UIWidget\n      id: h1\n      height: 10\n"
            "  UIWidget\n    id: i\n    size: 20 10\n    anchors.top: parent.verticalCenter\n"
            "    anchors.right: parent.right\n");
        // The tree must be at rest before recording begins, or moves left over from loading would
        // be logged as effects of the change.
        EXPECT_EQ(movedByAFullPlacement(), "");
        // Installed after loading, so that the log holds only what the change causes. Each widget
        // below the root gets both handlers, which write to one list and so keep the order between
        // different widgets.
        lua.run(R"(
            events = {}
            for _, widget in ipairs(root:recursiveGetChildren()) do
                widget.onLayoutUpdate = function(self) table.insert(events, 'layout ' .. self:getId()) end
                widget.onGeometryChange = function(self, new)
                    table.insert(events, string.format('%s %d %d %d %d', self:getId(), new.x, new.y, new.width,
                        new.height))
                end
            end)");
        lua.run(item.change);
        settle();
        // The whole log is one string, so an event too many, one missing or two swapped all fail.
        // The quotes are there because eval returns a string value in quotes.
        EXPECT_EQ(lua.eval("table.concat(events, ', ')"), fmt::format("'{}'", item.log));
        EXPECT_EQ(movedByAFullPlacement(), "");
    }
    EXPECT_THAT(log.texts(), ElementsAre());
}

TEST_F(LayoutTest, UpdatesCanBeHeldBackAndAreMerged)
{
    loadPair("layout: verticalBox", "", "");
    lua.record("box", {"onLayoutUpdate"});
    // Holding back is counted. 256 calls would bring a counter of eight bits back to zero and let
    // update() through. The 44 enabling calls too many must not push the count below zero either,
    // or the layout would stay off for the steps that follow.
    lua.run("layout = box:getLayout() for i = 1, 256 do layout:disableUpdates() end layout:update() "
            "for i = 1, 300 do layout:enableUpdates() end");
    EXPECT_THAT(lua.takeEvents(), ElementsAre());

    // Two requests in one turn lead to a single update, and that this update comes at all shows
    // that the surplus enabling calls above did no harm.
    lua.run("box:setLayout(layout) layout:updateLater() layout:updateLater() settle()");
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onLayoutUpdate()"));

    // A second call while updates are already held back must not extend the hold beyond the turn.
    // The padding is set at once, but a keeps its old rect until settle(), after which it is 5
    // further in and 100 - 2 x 5 = 90 wide.
    lua.run("box:disableUpdateTemporarily() box:disableUpdateTemporarily() box:setPadding(5)");
    EXPECT_EQ(rectOf("a"), "100 100 100 10");
    settle();
    EXPECT_EQ(rectOf("a"), "105 105 90 10");
}

TEST_F(LayoutTest, AnAnchorLoopIsReportedAndCut)
{
    loadPair("", "anchors.top: b.top", "anchors.top: a.top");
    // Loading lays the pair out and may already report the loop. Clearing the log leaves just the
    // report of the update below.
    log.clear();
    lua.run("box:updateLayout() settle()");
    // One report for the whole loop, in the name of the first child that is reached. b, the other
    // half of the loop, is not reported as well.
    EXPECT_THAT(log.texts(),
                ElementsAre("Child 'a' of parent widget 'box' is recursively anchored to itself, please fix this"));
}

TEST_F(LayoutTest, HandlersThatSetThemselvesOffAgainComeToRest)
{
    // Each handler makes a change that sets it off again. x % 9 + 1 runs from 1 to 9 and back to
    // 1, so the new size differs from the last one each time and the chain cannot end by reaching
    // a fixed value. In the third loop a and b push each other instead, each through its own
    // layout update.
    const char* loops[][2] = {
        {"", "function a:onGeometryChange() self:setWidth(self:getWidth() % 9 + 1) end a:setWidth(3)"},
        {"layout:;  type: verticalBox;  fit-children: true",
         "function box:onLayoutUpdate() a:setHeight(a:getHeight() % 9 + 1) end box:updateLayout()"},
        {"", "UIWidget.create():setParent(a) UIWidget.create():setParent(b) "
             "function a:onLayoutUpdate() b:setX(b:getX() + 1) end "
             "function b:onLayoutUpdate() a:setX(a:getX() + 1) end a:updateLayout()"},
    };
    for (const auto& [parentKeys, code] : loops) {
        SCOPED_TRACE(code);
        loadPair(parentKeys, "", "");
        log.clear();
        lua.run(code);
        settle();
        // Contains is used rather than an exact list, because other limits may also be reached and
        // reported on the way.
        EXPECT_THAT(log.warnings(), testing::Contains(HasSubstr("1000 times in one turn")));
        log.clear();
        // The loop is cut and not merely put off: another turn neither goes on with it nor logs
        // anything.
        settle();
        EXPECT_THAT(log.texts(), ElementsAre());
    }
}

TEST_F(LayoutTest, NewWidgetsThatKeepSettingEachOtherOffWaitForTheNextTurn)
{
    // Each widget's handler makes the next one, so no widget runs twice; `wanted` widgets are made in all.
    const char* chains[] = {
        "function grow() made = made + 1 if made < wanted then local w = UIWidget.create() w.onGeometryChange = grow "
        "w:resize(1, 1) end end",
        "function grow() made = made + 1 if made < wanted then local w = UIWidget.create() "
        "function w:onGeometryChange() if self:getX() == 5 then grow() else self:move(5, 5) end end "
        "w:resize(1, 1) end end",
        // The children also set off the box's layout, which has a limit of its own.
        "function grow() made = made + 1 if made < wanted then local w = UIWidget.create() w.onGeometryChange = grow "
        "w:setParent(box) w:resize(1, 1) end end",
    };
    // Counted by the script, so it tells how often grow() ran, including the first call made by
    // the test.
    const auto made = [this] { return std::stoi(lua.eval("made")); };
    // Counts the warnings since the log was last cleared, so the number adds up over several
    // turns.
    const auto postponements = [this] {
        return std::ranges::count_if(log.warnings(), [](const std::string& text) {
            return text.find("10000 rounds deep in one turn, the rest waits for the next") != std::string::npos;
        });
    };
    for (const char* chain : chains) {
        SCOPED_TRACE(chain);
        loadPair("", "", "");
        log.clear();
        lua.run(chain);
        // A long chain that does end must complete within one turn and without a warning. The
        // limit must therefore stay well above what 2000 widgets need, also in the second chain,
        // where each widget changes its geometry twice.
        lua.run("made, wanted = 0, 2000 grow()");
        settle();
        EXPECT_EQ(made(), 2000);
        EXPECT_EQ(postponements(), 0);

        // With no upper bound the chain never ends by itself, so only the limit on the depth lets
        // settle() return.
        lua.run("made, wanted = 0, math.huge grow()");
        settle();
        const int firstTurn = made();
        EXPECT_EQ(postponements(), 1);
        settle();
        // The rest of the chain was kept and goes on in the next turn, unlike the loops of a
        // single widget, which are dropped. The log was not cleared in between, so the second
        // postponement brings the count to 2.
        EXPECT_GT(made(), firstTurn);
        EXPECT_EQ(postponements(), 2);

        log.clear();
        // The handler that is still waiting runs once more, but with wanted at 0 it makes no
        // further widget. The turn after that must find nothing left to do, which the two equal
        // counts show.
        lua.run("wanted = 0");
        settle();
        const int stopped = made();
        settle();
        EXPECT_EQ(made(), stopped);
        EXPECT_EQ(postponements(), 0);
    }
}

TEST_F(LayoutTest, RulesThatContradictEachOtherComeToRest)
{
    // No state satisfies these rules. In the first, a would have to start 9 below b and b 9 below
    // a. In the second, the box takes its height both from its children and from its parent. The
    // third and fourth switch a state off when it is on and on when it is off. In the last, b is
    // hidden while the mouse is over it and shown once it is not.
    const char* contradictions[][2] = {
        {"", "a:addAnchor(1, 'b', 2) b:addAnchor(1, 'a', 2)"},
        {"layout:;  type: verticalBox;  fit-children: true", "box:fill('parent')"},
        {"", "a:mergeStyle({['$on'] = {on = false}, ['$!on'] = {on = true}})"},
        {"", "a:mergeStyle({['$on'] = {on = false, checked = true}, ['$!on'] = {on = true, checked = false}})"},
        {"", "b:mergeStyle({visible = true, ['$hover'] = {visible = false}}) b:setRect(box:getRect())"},
    };
    // This point lies inside the box, which covers 100 to 199 both ways. b takes over the box's
    // rect in the last case and so appears right under the mouse.
    moveMouse({150, 150});
    for (const auto& [parentKeys, code] : contradictions) {
        SCOPED_TRACE(code);
        loadPair(parentKeys, "", "");
        log.clear();
        lua.run(code);
        settle();
        // Exactly one warning, from a lower limit than that for handlers. The text does not match
        // "1000 times" as well, because the space has to follow the second zero.
        EXPECT_THAT(log.warnings(), ElementsAre(HasSubstr("100 times in one turn")));
        log.clear();
        settle();
        EXPECT_THAT(log.texts(), ElementsAre());
    }
}

TEST_F(LayoutTest, AChainOfAnchorsMayBeAsLongAsTheList)
{
    // Large enough that placing each target by a nested call would need 20,000 levels, as each
    // child depends on the one after it and the first one cannot be placed before the last.
    constexpr int count = 20'000;
    const UIWidgetPtr list = load("UIWidget\n  rect: 0 0 10 10\n  layout: anchor");
    // Held back while the list is built; otherwise adding children and anchors would ask for
    // placements of the unfinished list over and over.
    list->getLayout()->disableUpdates();
    for (int i = 0; i < count; ++i) {
        const auto child = std::make_shared<UIWidget>();
        child->resize(2, 2);
        list->addChild(child);
        // The target does not exist yet when the anchor is added. It is the child of the next
        // round, so "next" has to be looked up when the layout runs. The last child never gets one
        // and stays at 0.
        child->addAnchor(Fw::AnchorTop, "next", Fw::AnchorBottom);
    }
    list->getLayout()->enableUpdates();
    list->updateLayout();
    // A child 2 high has its bottom 1 below its top, so each link adds one pixel. From the last
    // child at 0, the 19,999 links bring the first one to 19,999; a chain cut short anywhere would
    // give less.
    EXPECT_EQ(list->getFirstChild()->getY(), count - 1);
}

} // namespace
