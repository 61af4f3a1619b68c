/*
 * Checks how a creature takes changes from C++ and from scripts: which ones fire handlers, which
 * are refused and what time does to them. The tests work on the fixture's creature, which scripts
 * reach as the global of the same name.
 */
#include "things_fixture.h"

namespace {

class CreatureTest : public ThingsTest {
protected:
    CreatureTest() { lua.set("creature", creature); }

    CreaturePtr creature = makeCreature();
};

TEST_F(CreatureTest, OnlyChangesFireEvents)
{
    lua.record("creature", {"onChangeName", "onHealthPercentChange", "onDeath", "onSpeedChange", "onBaseSpeedChange",
                            "onSkullChange", "onShieldChange", "onEmblemChange", "onTypeChange", "onIconChange"});
    // The second round repeats the values and must add no event. In the first, even type 0 counts
    // as a change, and health drops from its initial 101, with onDeath right after.
    for (int round = 0; round < 2; ++round) {
        creature->setName("Rat");
        creature->setHealthPercent(0);
        creature->setSpeed(220);
        creature->setBaseSpeed(200);
        creature->setSkull(1);
        creature->setShield(2);
        creature->setEmblem(3);
        creature->setType(0);
        creature->setIcon(4);
    }
    EXPECT_EQ(lua.takeEvents(),
              (Texts{"onChangeName('Rat', '')", "onHealthPercentChange(0, 101)", "onDeath()", "onSpeedChange(220, 0)",
                     "onBaseSpeedChange(200, 0)", "onSkullChange(1)", "onShieldChange(2)", "onEmblemChange(3)",
                     "onTypeChange(0)", "onIconChange(4)"}));
}

TEST_F(CreatureTest, AScriptsOutfitFiresOnlyWhenAskedToAndWhenItDiffers)
{
    // The first call changes the look but does not ask, the second asks but changes nothing, and
    // the third does both.
    lua.run(R"(
        changes = {}
        creature.onOutfitChange = function(_, new, old) table.insert(changes, old.type .. '>' .. new.type) end
        creature:setOutfit({type = 1})
        creature:setOutfit({type = 1}, true)
        creature:setOutfit({type = 3}, true))");
    EXPECT_EQ(lua.eval("changes"), "{'1>3'}");
}

TEST_F(CreatureTest, ARefusedOutfitLeavesTheRiderMounted)
{
    Outfit outfit;
    outfit.id = TestLook::human;
    outfit.mount = TestLook::mount;
    creature->setId(7);
    creature->setOutfit(outfit);

    // The creature must keep its outfit and riding pose together, so the look has to be checked
    // before any part of the new outfit takes effect.
    outfit.id = 9999;
    creature->setOutfit(outfit);
    EXPECT_EQ(log.errors(), Texts{"Creature::setOutfit - Invalid thing type for creature 7."});
    EXPECT_EQ(creature->getOutfit().id, TestLook::human);
    EXPECT_EQ(creature->getPatternZ(), 1);
}

TEST_F(CreatureTest, DecorationsAreLeftToTheScripts)
{
    selectVersion(1098, {Feature::OutfitDecorations});
    lua.run("creature:setOutfit({type = 1, wings = 3, auras = 4, shaders = 'Glow'}); worn = creature:getOutfit()");
    // The feature lets these fields cross from the table, yet the creature keeps none of them, and
    // its shader is the default one.
    EXPECT_EQ(lua.eval("worn.wings, worn.auras, worn.shaders"), "0, 0, 'Outfit - Default'");
}

TEST_F(CreatureTest, DiagonalsShowSidewaysAndOtherValuesAreIgnored)
{
    // The order matters, as 8 and 200 must leave the 7 of the row before them in place.
    const std::tuple<int, int, int> turns[] = {{0, 0, 0}, {4, 4, 1}, {5, 5, 1},  {6, 6, 3},
                                               {7, 7, 3}, {8, 7, 3}, {200, 7, 3}};
    for (const auto& [given, direction, pattern] : turns) {
        creature->setDirection(static_cast<Qvn::Direction>(given));
        EXPECT_EQ(creature->getDirection(), direction) << given;
        EXPECT_EQ(creature->getPatternX(), pattern) << given;
    }
}

TEST_F(CreatureTest, AnEarlierTimedSquareEndsALaterOne)
{
    creature->addTimedSquare(0);
    EXPECT_EQ(creature->getTimedSquareColor(), Color(0, 0, 51));
    pass(600);
    creature->addTimedSquare(180);
    // The first square's timer runs out 1000 ms after it was added and hides the second, which is
    // then only 400 ms old.
    pass(399);
    EXPECT_TRUE(creature->isTimedSquareVisible());
    pass(1);
    EXPECT_FALSE(creature->isTimedSquareVisible());
}

TEST_F(CreatureTest, EveryIconFiresEvenWhenAHandlerReplacesTheList)
{
    lua.record("creature", {"onIconsChange"});
    lua.run(R"(
        local record = creature.onIconsChange
        creature.onIconsChange = function(...) record(...); dropIcons() end)");
    g_lua.bindGlobals().function("dropIcons", [this] { creature->setIcons({}); });

    // The first call of the handler empties the list, so the second event shows that the loop does
    // not depend on the stored list.
    creature->setIcons({{1, 0, 5}, {2, 1, 300}});
    EXPECT_EQ(lua.takeEvents(), (Texts{"onIconsChange(1, 0, 5)", "onIconsChange(2, 1, 300)"}));
}

TEST_F(CreatureTest, AReplacedInformationWidgetIsDestroyed)
{
    // Setting the current widget again must not destroy it as if it were replaced.
    lua.run(R"(
        first, second = UIWidget.create(), UIWidget.create()
        creature:setWidgetInformation(first)
        creature:setWidgetInformation(first))");
    EXPECT_EQ(lua.eval("first:isDestroyed()"), "false");
    lua.run("creature:setWidgetInformation(second); creature:setWidgetInformation(nil)");
    EXPECT_EQ(lua.eval("first:isDestroyed(), second:isDestroyed(), creature:getWidgetInformation()"),
              "true, true, nil");
}

} // namespace
