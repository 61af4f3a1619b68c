/*
 * Moves a creature over a field of five by five ground tiles and checks durations, offsets,
 * drawing tile, animation and script events. The fixture's step removes the creature and adds it
 * on the neighbouring tile within one turn, which starts the walk, and pass then carries the walk
 * on millisecond by millisecond. Recorded events are emptied by each takeEvents, so an expectation
 * covers only what happened since the last one.
 */
#include "client/assets/game_config.h"
#include "things_fixture.h"

namespace {

/// With the standard ground, a straight step takes 700 ms.
class WalkingTest : public ThingsTest {
protected:
    WalkingTest()
    {
        // Cell 0 is the north-west corner (-2, -2) and cell 12 is `here`. walkerTile uses the same
        // numbering and needs a tile in each of these cells, because it does not test for null.
        for (int cell = 0; cell < 25; ++cell)
            putItem(TestItem::ground, here.translated(cell % 5 - 2, cell / 5 - 2));
        walker->setSpeed(220);
        g_map.addThing(walker, here, -1);
        lua.set("walker", walker);
        // Recording starts once the walker stands on the map, so its first appearance is not among
        // the events.
        lua.record("walker", {"onAppear", "onDisappear", "onWalk", "onPositionChange"});
    }

    /// The offset from `here` of the one tile that draws the walker; (9, 9) for none.
    Point walkerTile() const
    {
        Point found(9, 9);
        for (int cell = 0; cell < 25; ++cell) {
            const Point offset(cell % 5 - 2, cell / 5 - 2);
            if (!g_map.getTile(here.translated(offset.x, offset.y))->getWalkingCreatures().empty()) {
                // Fails when a second tile also lists a walking creature, which would then be
                // drawn twice.
                EXPECT_EQ(found, Point(9, 9));
                found = offset;
            }
        }
        return found;
    }

    // Created after the base constructor has loaded the assets and before the constructor body
    // puts it on the map.
    CreaturePtr walker = makeCreature();
};

TEST_F(WalkingTest, TheStepDurationFollowsSpeedGroundAndVersion)
{
    struct Case {
        uint16_t version;
        bool newFormula;
        uint16_t speed;
        int straight;
        int diagonal;
    };
    // Newer rules round up to a beat of 50 ms, so 681 becomes 700, and the forced formula does the
    // same at version 810. A diagonal step costs twice the straight one at 810 and three times
    // from 854 on. Speed 1 runs into the upper limit of 65535, and speed 0 gives no duration and
    // no walk.
    const Case cases[] = {{810, true, 220, 700, 2100},  {810, false, 220, 681, 1362}, {854, false, 220, 681, 2043},
                          {860, false, 220, 700, 2100}, {860, true, 1, 65535, 65535}, {860, true, 0, 0, 0}};
    for (const Case& test : cases) {
        selectVersion(test.version);
        g_gameConfig.setSetup({.forceNewWalkingFormula = test.newFormula});
        const CreaturePtr creature = makeCreature();
        creature->setSpeed(test.speed);
        creature->setPosition(here);
        creature->walk(here.translated(1, 1), here);
        EXPECT_EQ(creature->getStepDuration(true), test.straight) << test.version;
        EXPECT_EQ(creature->getStepDuration(false), test.diagonal) << test.version;
        EXPECT_EQ(creature->isWalking(), test.speed != 0);
        creature->stopWalk();
    }

    // Without arguments, a script asks about the ground to the north.
    g_map.removeThing(g_map.getTile(here.translated(0, -1))->getGround());
    putItem(TestItem::slowGround, here.translated(0, -1));
    // The slow ground to the north doubles the time. With 8 as the direction the answer is that of
    // the standard ground again.
    EXPECT_EQ(lua.eval("walker:getStepDuration(), walker:getStepDuration(false, 8)"), "1400, 700");
}

TEST_F(WalkingTest, TheSpeedFormulaNeedsItsFeatureAndItsNumbers)
{
    selectVersion(1098, {Feature::SpeedFormula});
    Creature::setSpeedFormula({857.36, 261.29, -4795.01});
    // The speed from before the formula has no step speed yet.
    EXPECT_EQ(walker->getStepDuration(), 700);

    // setSpeed works out the step speed, so it has to follow setSpeedFormula. The extremes are
    // held at 65535 and at one beat of 50 ms.
    const std::pair<uint16_t, int> durations[] = {{110, 550}, {1, 65535}, {32768, 50}};
    for (const auto& [speed, duration] : durations) {
        walker->setSpeed(speed);
        EXPECT_EQ(walker->getStepDuration(), duration) << speed;
    }

    // A zero in the first number switches the formula off, and half the walker's old speed then
    // takes twice its 700 ms.
    Creature::setSpeedFormula({0.0, 261.29, -4795.01});
    walker->setSpeed(110);
    EXPECT_EQ(walker->getStepDuration(), 1400);
}

TEST_F(WalkingTest, AStepSlidesFromTheOldCellToTheNewOne)
{
    step(walker, Qvn::East);
    EXPECT_EQ(lua.takeEvents(), (Texts{"onPositionChange({x=101, y=100, z=7}, {x=100, y=100, z=7})",
                                       "onWalk({x=100, y=100, z=7}, {x=101, y=100, z=7})"}));
    // The position is already the new one, and the offset draws the creature back over the old
    // cell.
    EXPECT_EQ(walker->getWalkOffset(), Point(-32, 0));
    EXPECT_EQ(walkerTile(), Point(0, 0));

    walker->turn(Qvn::North);
    // The turn to the north waits for the end of the step, and the invalid direction after it must
    // not replace it.
    walker->turn(static_cast<Qvn::Direction>(200));
    pass(352);
    // 352 of 700 ms cover 16.09 of 32 pixels, so 16 are left, and the new tile has taken over the
    // drawing.
    EXPECT_EQ(walker->getWalkOffset(), Point(-16, 0));
    EXPECT_EQ(walkerTile(), Point(1, 0));
    EXPECT_EQ(walker->getDirection(), Qvn::East);
    EXPECT_NE(walker->getCurrentAnimationPhase(), 0);

    pass(347);
    EXPECT_TRUE(walker->isWalking());
    pass(5);
    EXPECT_FALSE(walker->isWalking());
    EXPECT_EQ(walker->getWalkOffset(), Point());
    EXPECT_EQ(walkerTile(), Point(9, 9));
    EXPECT_EQ(walker->getDirection(), Qvn::North);

    // The feet come to rest one server beat later.
    EXPECT_NE(walker->getCurrentAnimationPhase(), 0);
    pass(50);
    EXPECT_EQ(walker->getCurrentAnimationPhase(), 0);
    EXPECT_EQ(lua.takeEvents(), Texts{});
}

TEST_F(WalkingTest, DiagonalStepsChangeTheirTileHalfway)
{
    struct Case {
        Qvn::Direction direction;
        Point offset;
        Point earlyTile;
        Point lateTile;
    };
    // Each pair of steps leads back to `here`.
    const Case cases[] = {{Qvn::SouthEast, {-32, -32}, {0, 0}, {1, 1}},
                          {Qvn::NorthWest, {32, 32}, {0, 0}, {1, 1}},
                          {Qvn::NorthEast, {-32, 32}, {1, 0}, {1, 0}},
                          {Qvn::SouthWest, {32, -32}, {1, 0}, {1, 0}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(int{test.direction});
        step(walker, test.direction);
        EXPECT_EQ(walker->getWalkOffset(), test.offset);
        pass(100);
        EXPECT_EQ(walkerTile(), test.earlyTile);
        pass(400);
        EXPECT_EQ(walkerTile(), test.lateTile);
        pass(300);
        EXPECT_FALSE(walker->isWalking());
        // The slide is over after 700 ms like a straight one, but the step itself lasts 2100 ms,
        // of which 800 have passed.
        EXPECT_FLOAT_EQ(walker->getStepTicksLeft(), 1300.0F);
    }
}

TEST_F(WalkingTest, ARemovalCountsOnlyWhenNoAdditionFollowsInTheSameTurn)
{
    g_map.removeThing(walker);
    // Removal is only settled at the end of the turn, so putting the walker back on the same tile
    // leaves no trace.
    g_map.addThing(walker, here, -1);
    settle();
    EXPECT_EQ(lua.takeEvents(), Texts{});

    g_map.removeThing(walker);
    // Without allowAppearWalk the move is a jump to another place: the walker disappears and
    // appears instead of walking.
    g_map.addThing(walker, here.translated(1, 0), -1);
    EXPECT_EQ(lua.takeEvents(),
              (Texts{"onPositionChange({x=101, y=100, z=7}, {x=100, y=100, z=7})", "onDisappear()", "onAppear()"}));
    EXPECT_FALSE(walker->isWalking());

    g_map.removeThing(walker);
    EXPECT_FALSE(walker->isRemoved());
    settle();
    EXPECT_TRUE(walker->isRemoved());
    EXPECT_EQ(lua.takeEvents(), (Texts{"onDisappear()", "onPositionChange(nil, {x=101, y=100, z=7})"}));
}

TEST_F(WalkingTest, AChangeOfElevationIsSpreadOverTheStep)
{
    putItem(TestItem::crate, here.translated(1, 0));
    step(walker, Qvn::East);
    pass(175);
    // At 175 of 700 ms a quarter of the step is done. Without the feature the crate's full height
    // of 8 applies at once, with it only a quarter, which is 2.
    EXPECT_EQ(walker->getDrawElevation(), 8);
    selectVersion(860, {Feature::SmoothWalkElevation});
    EXPECT_EQ(walker->getDrawElevation(), 2);
}

TEST_F(WalkingTest, MarchingOnTheSpotNeitherStopsAStepNorKeepsTheCreatureAlive)
{
    step(walker, Qvn::East);
    walker->setStaticWalking(400);
    pass(800);
    EXPECT_FALSE(walker->isWalking());

    CreaturePtr marcher = makeCreature();
    marcher->setStaticWalking(384);
    std::vector<int> phases;
    for (int sample = 0; sample < 3; ++sample) {
        // Half of 384 ms is one phase, so each sample sees the next of the two walking phases.
        // After setStaticWalking(0) the phase stays where it was.
        pass(192);
        phases.push_back(marcher->getCurrentAnimationPhase());
    }
    marcher->setStaticWalking(0);
    pass(200);
    phases.push_back(marcher->getCurrentAnimationPhase());
    EXPECT_EQ(phases, (std::vector{1, 2, 1, 1}));

    marcher->setStaticWalking(1);
    // The pending march must not own the creature, or the pointer would not expire. Collecting
    // garbage first drops references that Lua may still hold.
    const std::weak_ptr<Creature> watched = std::exchange(marcher, nullptr);
    lua.run("collectgarbage()");
    pass(2);
    EXPECT_TRUE(watched.expired());
}

TEST_F(WalkingTest, AJumpFollowsItsParabolaAndIgnoresAnother)
{
    walker->jump(20, 400);
    for (int time = 1; time <= 400; ++time) {
        pass(1);
        // A jump in progress ignores new ones, so the 90 never shows. At 400 ms the first jump is
        // over and a new one would be accepted, hence the height of 0.
        walker->jump(time == 400 ? 0 : 90, 50);
        // The parabola peaks halfway: 200 * 200 / 2000 = 20, the height asked for.
        EXPECT_NEAR(walker->getJumpOffset().y, time * (400 - time) / 2000.0, 1.5) << time;
    }
    EXPECT_EQ(walker->getJumpOffset(), PointF());

    // Durations of zero or less and extreme heights must also be back at rest after 3 ms.
    for (const auto& [height, duration] : {std::pair{5, 0}, {5, -1}, {INT_MIN, 3}, {INT_MAX, 1}}) {
        walker->jump(height, duration);
        pass(3);
        EXPECT_EQ(walker->getJumpOffset(), PointF()) << height;
    }
}

} // namespace
