/*
 * Checks what an item derives from its count, position, neighbours, version and clock, and how
 * scripts see it. Most checks change one input on a living item and ask again, so they also show
 * that the answer follows the present state and not the moment of creation. The last tests work
 * through Lua, where eval returns the results as one text.
 */
#include "things_fixture.h"

namespace {

class ItemTest : public ThingsTest {};

Point patternOf(const Thing& thing)
{
    return {thing.getPatternX(), thing.getPatternY()};
}

TEST_F(ItemTest, PilesAndFluidsChooseTheirPicture)
{
    const ItemPtr coins = Item::create(TestItem::coins);
    // The picture changes at 5, 10, 25 and 50, and the counts just below these still show the one
    // before. The pictures run through four columns and then the second row, so 4 gives (3, 0) and
    // 5 gives (0, 1). A count of 0 looks like 1.
    const std::pair<int, Point> piles[] = {{0, {0, 0}},  {1, {0, 0}},  {4, {3, 0}},  {5, {0, 1}},  {9, {0, 1}},
                                           {10, {1, 1}}, {24, {1, 1}}, {25, {2, 1}}, {49, {2, 1}}, {50, {3, 1}}};
    for (const auto& [count, pattern] : piles) {
        coins->setCount(count);
        EXPECT_EQ(patternOf(*coins), pattern) << count;
    }

    const ItemPtr vial = Item::create(TestItem::vial);
    vial->setCount(2);
    EXPECT_EQ(patternOf(*vial), Point(2, 0));
    selectVersion(860, {Feature::FluidRemapping});
    // With the feature the subtype is translated before it picks a picture: 2 moves from (2, 0) to
    // (3, 1), and 21 shows the first picture.
    for (const auto& [subType, pattern] : {std::pair{2, Point(3, 1)}, {20, Point(1, 2)}, {21, Point(0, 0)}}) {
        vial->setCount(subType);
        EXPECT_EQ(patternOf(*vial), pattern) << subType;
    }
}

TEST_F(ItemTest, OtherItemsFollowTheWallHookOrThePosition)
{
    loadTestAssets(files, {.extraThings = {{.id = 120, .attributes = {{ThingAttr::Hangable}}, .patternX = 3},
                                           {.id = 121, .attributes = {{ThingAttr::OnBottom}, {ThingAttr::HookSouth}}},
                                           {.id = 122, .attributes = {{ThingAttr::OnBottom}, {ThingAttr::HookEast}}},
                                           {.id = 123, .patternX = 3, .patternY = 2, .patternZ = 2}}});
    putItem(121, here);
    putItem(122, here.translated(1, 0));
    // The hook on the same tile chooses the column: 1 for the south, 2 for the east and 0 where
    // there is no hook.
    EXPECT_EQ(putItem(120, here)->getPatternX(), 1);
    EXPECT_EQ(putItem(120, here.translated(1, 0))->getPatternX(), 2);
    EXPECT_EQ(putItem(120, here.translated(3, 0))->getPatternX(), 0);

    // The pattern is the position modulo the pattern size: 101 % 3 = 2, 103 % 2 = 1 and 7 % 2 = 1.
    // Negative coordinates wrap upwards, so -1 also gives 2 and 1 instead of an index below zero.
    const ItemPtr floor = putItem(123, {101, 103, 7});
    EXPECT_EQ(patternOf(*floor), Point(2, 1));
    EXPECT_EQ(floor->getPatternZ(), 1);
    floor->setPosition({-1, -1, 6});
    EXPECT_EQ(patternOf(*floor), Point(2, 1));
}

TEST_F(ItemTest, TheStackPriorityOfASplashDependsOnTheVersion)
{
    const std::pair<uint16_t, int> priorities[] = {{TestItem::ground, 0}, {TestItem::border, 1}, {TestItem::splash, 2},
                                                   {TestItem::arch, 3},   {TestItem::sword, 5},  {0, 5}};
    for (const auto& [id, priority] : priorities)
        EXPECT_EQ(Item::create(id)->getStackPriority(), priority) << id;

    // A creature that looks like a ground item keeps the priority of creatures and must not count
    // as ground.
    const CreaturePtr mimic = makeCreature();
    Outfit ground;
    ground.auxId = TestItem::ground;
    mimic->setOutfit(ground);
    EXPECT_EQ(mimic->getStackPriority(), 4);
    EXPECT_FALSE(mimic->isGround());

    selectVersion(800);
    EXPECT_EQ(Item::create(TestItem::splash)->getStackPriority(), 0);
}

TEST_F(ItemTest, TheDurationOnlyPassesWhileItsClockRuns)
{
    const ItemPtr ring = Item::create(TestItem::sword);
    ring->setDurationTime(10);
    clock.advance(5000);
    ring->setDurationRunning(true);
    clock.advance(7500);
    // The first 5 seconds do not count because the clock was not running. Of 10 seconds 2.5 are
    // left, and a running clock reports them rounded down.
    EXPECT_EQ(ring->getDurationTime(), 2U);

    ring->setDurationRunning(false);
    clock.advance(60000);
    // Stopping stores the remaining 2.5 seconds rounded up, and a stopped clock keeps that value.
    EXPECT_EQ(ring->getDurationTime(), 3U);

    ring->setDurationRunning(true);
    clock.advance(60000);
    // The unsigned result ends at 0 and does not wrap when more time passes than was left.
    EXPECT_EQ(ring->getDurationTime(), 0U);
}

TEST_F(ItemTest, ScaleMarkAndAnimationFollowTheClock)
{
    const ItemPtr torch = Item::create(TestItem::torch);
    torch->setScaleFactor(2.0F, 1000);
    torch->setMarked(Color::red);

    // Each row holds the time, scale, alpha of the mark and phase. The scale grows evenly to 2
    // within 1000 ms and then stays. The alpha swings between 153 and 25 once per second, so 250
    // ms gives the middle, 89. The phase changes every 500 ms, and 9500 is 19 such spans, which is
    // odd and gives phase 1.
    const std::tuple<int, float, int, int> moments[] = {
        {0, 0.0F, 153, 0}, {250, 0.5F, 89, 0}, {500, 1.0F, 25, 1}, {1000, 2.0F, 153, 0}, {9500, 2.0F, 25, 1}};
    const int64_t start = g_clock.millis();
    for (const auto& [time, scale, alpha, phase] : moments) {
        clock.set(start + time);
        EXPECT_FLOAT_EQ(torch->getScaleFactor(), scale) << time;
        EXPECT_EQ(torch->getMarkedColor(), Color(255, 0, 0, alpha)) << time;
        EXPECT_EQ(torch->calculateAnimationPhase(), phase) << time;
    }
}

TEST_F(ItemTest, ACloneHasItsOwnFieldsAndNoWidgets)
{
    // The note is changed after the clone is made, so a copy that shared its field table with the
    // source would show 'changed'.
    lua.run(R"(
        source = Item.create(106)
        source:setCount(7)
        source.note = 'kept'
        source:attachEffect(AttachedEffect.create(1, 2))
        widget = UIWidget.create()
        source:attachWidget(widget)
        copy = source:clone()
        source.note = 'changed')");
    EXPECT_EQ(lua.eval("copy:getCount(), copy.note, #copy:getAttachedEffects(), #copy:getAttachedWidgets()"),
              "7, 'kept', 1, 0");

    // Destroying the copy must leave the source's effect and widget alone.
    lua.run("copy:clearAttachedEffects(); copy = nil; collectgarbage()");
    EXPECT_EQ(lua.eval("source.note, #source:getAttachedEffects(), widget:isDestroyed()"), "'changed', 1, false");
}

TEST_F(ItemTest, ScriptsSeeSlotsSubTypesAndInvalidIds)
{
    EXPECT_EQ(lua.eval("Item.create(0):getId(), Item.create(60000):getId(), Item.create(-1):getId()"), "0, 0, 0");

    lua.run("sword = Item.create(112); sword:setCount(5); sword:setPosition({x = 1, y = 1, z = 7})");
    // The sword ignores the count of 5. Its position has no tile that holds it, so the stack
    // position is -1 and the log gets an entry.
    EXPECT_EQ(lua.eval("sword:getCount(), sword:getSubType(), sword:getStackPos()"), "1, 1, -1");
    EXPECT_TRUE(log.contains("got a thing with invalid stackpos"));

    selectVersion(863);
    // An x of 65535 marks a place outside the map. The z is then the slot, which comes back as
    // stack position 5.
    lua.run("sword:setPosition({x = 65535, y = 67, z = 5})");
    EXPECT_EQ(lua.eval("sword:getSubType(), sword:getStackPos(), sword:getParentContainer(), sword:getTile()"),
              "0, 5, nil, nil");
}

} // namespace
