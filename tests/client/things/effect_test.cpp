/*
 * Runs effects and missiles on the fixture's stopped clock and checks how long they live and what
 * they show. Lifetimes come from handing the last outside reference to lifetimeOf, which steps
 * time until the object is gone. Pictures are read as one pixel or as a colour's bounds in a
 * rendered frame and compared with what testColor gives for the expected pattern and phase. Tests
 * that need other types load the assets again before they create their things.
 */
#include "client/things/effect.h"
#include "client/things/missile.h"
#include "things_fixture.h"

namespace {

class EffectTest : public ThingsRenderTest {
protected:
    static EffectPtr putEffect(uint16_t id, int delay = 0, const Position& position = here)
    {
        auto effect = std::make_shared<Effect>();
        effect->setId(id);
        effect->setStartDelay(delay);
        g_map.addThing(effect, position, -1);
        return effect;
    }

    /// Milliseconds until the map and the dispatcher have let go of the thing; -1 when they keep it.
    int lifetimeOf(ThingPtr thing)
    {
        // The exchange empties the parameter, so this function holds no strong reference while it
        // waits. Callers must pass a temporary or move their pointer in, because a copy kept
        // outside would turn the result into -1.
        const std::weak_ptr<Thing> watched = std::exchange(thing, nullptr);
        for (int time = 1; time <= 2000; ++time) {
            pass(1);
            if (watched.expired())
                return time;
        }
        return -1;
    }

    Rgba centerOf(Thing& thing, DrawPoolType pool = DrawPoolType::MAP)
    {
        return shoot(thing, pool).at(cell.translated(16, 16));
    }

    static Rgba spark(int phase) { return testColor(ThingCategory::Effect, TestEffect::spark, 0, 0, 0, phase); }
};

TEST_F(EffectTest, EffectsEndOnTime)
{
    loadTestAssets(files, {.extraThings = {{.category = ThingCategory::Effect, .id = 33, .phases = 3}}});
    EXPECT_EQ(lifetimeOf(putEffect(TestEffect::spark)), 225);
    EXPECT_EQ(lifetimeOf(putEffect(33)), 900);
    EXPECT_EQ(lifetimeOf(putEffect(TestEffect::spark, 40)), 265);

    // A type of one phase has no animator even with the feature.
    loadTestAssets(files, {.version = 1098,
                           .features = {Feature::EnhancedAnimations},
                           .extraThings = {{.category = ThingCategory::Effect, .id = 2}}});
    EXPECT_EQ(lifetimeOf(putEffect(TestEffect::spark)), 3 * testPhaseMillis);
    EXPECT_EQ(lifetimeOf(putEffect(2)), 75);

    auto permanent = std::make_shared<Effect>();
    permanent->setId(TestEffect::spark);
    permanent->setPermanent(true);
    g_map.addThing(permanent, here, -1);
    EXPECT_EQ(lifetimeOf(std::move(permanent)), -1);
}

TEST_F(EffectTest, AnEffectWaitsForItsDelayAndThenShowsEachPhase)
{
    const EffectPtr effect = putEffect(TestEffect::spark, 40);
    const int64_t start = g_clock.millis();
    const std::pair<int, Rgba> moments[] = {
        {39, {0, 0, 0}}, {40, spark(0)}, {114, spark(0)}, {115, spark(1)}, {900, spark(2)}};
    // Setting the clock runs no dispatcher turn between the draws, and at 900 ms the effect still
    // shows its last phase. Phase 1 begins at 40 + 75 = 115.
    for (const auto& [time, color] : moments) {
        clock.set(start + time);
        EXPECT_EQ(centerOf(*effect), color) << time;
    }
}

TEST_F(EffectTest, PatternsAreCountedFromTheCentreOfTheView)
{
    loadTestAssets(files, {.extraThings = {{.category = ThingCategory::Effect, .id = 2, .patternX = 3}}});
    // Each row holds dx, the column without the feature and the column with it. With the feature
    // the column is dx wrapped into 0 to 2, so -1 gives 2.
    const std::tuple<int, int, int> columns[] = {{0, 1, 0}, {1, 0, 1}, {2, 2, 2}, {-1, 1, 2}};
    for (const auto& [dx, plain, withFeature] : columns) {
        const EffectPtr effect = putEffect(2, 0, here.translated(dx, 0));
        selectVersion(860);
        EXPECT_EQ(centerOf(*effect), testColor(ThingCategory::Effect, 2, plain)) << dx;
        selectVersion(860, {Feature::EffectPatternRule});
        EXPECT_EQ(centerOf(*effect), testColor(ThingCategory::Effect, 2, withFeature)) << dx;
    }
}

TEST_F(EffectTest, TheSourcesOpacityHoldsOnlyOnTheMap)
{
    const EffectPtr effect = putEffect(TestEffect::spark);
    g_effectOpacities.setEffectOpacity(EffectSource::OwnSpell, 0.0F);
    // No opacity is set here for this value, so it draws in full while OwnSpell is at zero.
    effect->setSource(EffectSource{5});
    EXPECT_EQ(centerOf(*effect), spark(0));
    effect->setSource(EffectSource::OwnSpell);
    EXPECT_EQ(centerOf(*effect), Rgba(0, 0, 0));
    EXPECT_EQ(centerOf(*effect, DrawPoolType::FOREGROUND), spark(0));
}

TEST_F(EffectTest, AMissileFliesItsPathAndLeavesOnArrival)
{
    const auto launch = [](const Position& to) {
        auto missile = std::make_shared<Missile>();
        missile->setId(TestMissile::arrow);
        missile->setPath(here, to);
        g_map.addThing(missile, here, -1);
        return missile;
    };

    MissilePtr missile = launch(here.translated(3, 4));
    // The whole flight takes 335 ms, so 168 ms is about half of it: 48 of 96 pixels to the east
    // and 64 of 128 to the south.
    pass(168);
    const Color southEast = testColor(ThingCategory::Missile, TestMissile::arrow, 2, 2);
    EXPECT_EQ(shoot(*missile).boundsOf(southEast), Rect(cell.translated(12 + 48, 12 + 64), 8, 8));
    EXPECT_EQ(lifetimeOf(std::move(missile)), 335 - 168);
    // A path without length ends on the first turn.
    EXPECT_EQ(lifetimeOf(launch(here)), 1);
}

} // namespace
