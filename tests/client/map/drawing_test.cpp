/*
 * Renders tiles, lights and texts into an off-screen target and checks them by colour. Each test
 * builds a small scene, draws it, and reads a thing's visible part from the bounds or the pixel
 * count of its test colour, so whatever is painted later shows up as a smaller area. Text tests
 * rely on box glyphs of known size, which turns text widths into plain arithmetic.
 */
#include "client/assets/game_config.h"
#include "client/assets/message_mode.h"
#include "client/map/animated_text.h"
#include "client/map/static_text.h"
#include "client/things/map_pos_info.h"
#include "framework/core/app_state.h"
#include "framework/graphics/text/font_manager.h"
#include "map_fixture.h"
#include "support/graphics/render_fixture.h"
#include "support/graphics/test_font.h"

namespace {

using namespace TestItem;

Rgba itemColor(uint16_t id)
{
    return testColor(ThingCategory::Item, id);
}

/// The glyphs of all texts are solid boxes of 10 x 12.
class MapDrawingTest : public MapTest {
protected:
    MapDrawingTest()
    {
        // The font is registered under the configured name before loadFonts runs, so that the name
        // can be found.
        g_fonts.addFont(makeTestFont(g_gameConfig.setup().staticTextFont));
        g_gameConfig.loadFonts();
    }
    ~MapDrawingTest() override { g_gameConfig.terminate(); }

    /// Draws the tiles row by row, with `here` at (64, 64).
    Shot drawTiles()
    {
        const std::vector<TilePtr> tiles = g_map.getTiles();
        // The neighbours are collected for all tiles before the first one is drawn, because a
        // large thing on one tile can cover tiles that are painted earlier in the same pass.
        for (const TilePtr& tile : tiles)
            tile->collectCoveredNeighbours();
        return context.render(
            [&] {
                for (const TilePtr& tile : tiles) {
                    const Position position = tile->getPosition();
                    tile->draw({}, Point(position.x - here.x + 2, position.y - here.y + 2) * 32, Qvn::DrawThings);
                }
            },
            DrawPoolType::MAP);
    }

    const Rgba monsterColor = testColor(ThingCategory::Creature, TestLook::monster, Qvn::South);
    RenderContext context;
};

TEST_F(MapDrawingTest, PaintsFromTheGroundUpToTheTopItems)
{
    for (const uint16_t id : {ground, border, sword, bag})
        world.put(id, here);
    Shot shot = drawTiles();
    // The cell starts at y 64, but the border hides the top 8 rows of the ground.
    EXPECT_EQ(shot.boundsOf(itemColor(ground)), Rect(64, 72, 32, 24));
    EXPECT_EQ(shot.boundsOf(itemColor(bag)), Rect(72, 72, 16, 16));

    world.put(arch, here);
    world.spawn(1, here);
    playEffect(TestEffect::spark, here);
    g_appState.optimize(false);
    shot = drawTiles();
    const Rgba spark = testColor(ThingCategory::Effect, TestEffect::spark);
    // The arch is painted last and takes the upper half of the cell, y 64 to 80. Of the spark at
    // 72 to 88 the lower 8 rows remain, and of the monster at 68 to 92 the lower 12.
    EXPECT_EQ(shot.count(itemColor(arch)), 32 * 16);
    EXPECT_EQ(shot.boundsOf(spark), Rect(72, 80, 16, 8));
    EXPECT_EQ(shot.boundsOf(monsterColor), Rect(68, 80, 24, 12));

    // Drawn on top, the spark shows all its 16 x 16 pixels over the arch.
    g_appState.setDrawEffectOnTop(true);
    EXPECT_EQ(drawTiles().count(spark), 16 * 16);

    g_map.getTile(here)->setFill(Color::red);
    EXPECT_EQ(drawTiles().count(Color::red), 32 * 32);
}

TEST_F(MapDrawingTest, ElevationLiftsItemsAndCreaturesButNotTopItems)
{
    for (const uint16_t id : {MapItem::tallCrate, MapItem::tallCrate, sword, arch})
        world.put(id, here);
    const Shot shot = drawTiles();
    // Two crates of elevation 20 would lift by 40, but the lift stops at 24: the sword goes from
    // 72 to 48, and the monster below from 68 to 44.
    EXPECT_EQ(shot.boundsOf(itemColor(sword)), Rect(48, 48, 16, 16));
    EXPECT_EQ(shot.boundsOf(itemColor(arch)), Rect(64, 64, 32, 16));

    world.spawn(1, here);
    EXPECT_EQ(drawTiles().boundsOf(monsterColor).topLeft(), Point(44, 44));
}

TEST_F(MapDrawingTest, ALargeCorpseLiesUnderTheCreaturesOfItsNeighbours)
{
    world.spawn(1, here.translated(-1, -1));
    world.put(MapItem::corpse, here);
    // The 2 by 2 corpse reaches up and left over the monster's cell and is painted after it, so a
    // full count of 24 x 24 means that the monster was drawn again on top.
    EXPECT_EQ(drawTiles().count(monsterColor), 24 * 24);

    selectVersion(860, {Feature::NoCorpseRedraw});
    // The tile worked out its flags under the earlier features, so they are computed again after
    // the switch.
    g_map.getTile(here)->recomputeFlags();
    EXPECT_EQ(drawTiles().count(monsterColor), 0);
}

TEST_F(MapDrawingTest, AWalkerIsDrawnOnceBetweenItsCells)
{
    world.pave(here, 2, 1);
    const CreaturePtr walker = world.spawn(1, here);
    walker->setDisableWalkAnimation(true);
    moveCreature(walker, here.translated(1, 0));
    // The offset is counted back from the new cell and climbs towards 0. Near -16 the monster
    // spans about 84 to 108, across the cell border at 96, and a width of 24 shows that neither
    // half is lost or doubled.
    while (walker->getWalkOffset().x < -16)
        world.advance(1);

    const Rgba color = testColor(ThingCategory::Creature, TestLook::monster, Qvn::East);
    EXPECT_EQ(drawTiles().boundsOf(color), Rect(100 + walker->getWalkOffset().x, 68, 24, 24));
}

TEST_F(MapDrawingTest, LightsRiseWithTheElevation)
{
    struct Lights final : LightSink {
        void addLightSource(const Point& center, const Light& light) override
        {
            sources.push_back(fmt::format("{} at {} {}", light.intensity, center.x, center.y));
        }
        Texts sources;
    } lights;

    world.put(crate, here);
    world.put(torch, here, Tile::appendStackPos);
    world.spawn(1, here)->setLight({.intensity = 3});
    const Shot shot = context.render([&] { g_map.getTile(here)->drawLight({}, {64, 64}, &lights); });
    // The middle of the cell is at 80, 80, and the crate raises both lights up and to the left.
    // The torch reports before the creature.
    EXPECT_EQ(lights.sources, (Texts{"6 at 71 71", "3 at 72 72"}));
    // Lights go to the sink alone, so the picture stays black.
    EXPECT_EQ(shot.count(Color::black), 256 * 256);
}

TEST_F(MapDrawingTest, TheCountdownStandsAboveTheTileText)
{
    const TilePtr tile = g_map.createTile(here);
    const auto draw = [&] { return context.render([&] { tile->drawTexts({100, 100}); }); };
    tile->setText("door", Color::red);
    tile->setTimer(1500, Color::green);
    const Shot shot = draw();
    // The countdown takes 85 to 97 and the text 101 to 113, a block centred on y 99. Once the
    // timer has run out, the text alone stands at 93 to 105, around the same middle.
    EXPECT_EQ(shot.boundsOf(Color::green), Rect(105, 85, 30, 12));
    EXPECT_EQ(shot.boundsOf(Color::red), Rect(100, 101, 40, 12));

    world.clock.advance(1500);
    EXPECT_EQ(draw().boundsOf(Color::red), Rect(100, 93, 40, 12));
    EXPECT_EQ(draw().count(Color::green), 0);
}

TEST_F(MapDrawingTest, StaticTextIsKeptInItsParentUnlessScaled)
{
    const auto text = std::make_shared<StaticText>();
    text->setText("door");
    const auto boundsIn = [&](const Rect& parent) {
        return context.render([&] { text->drawText({100, 100}, parent); }).boundsOf(Color::white);
    };
    // The text is centred on x 100 and ends at y 100, which just fits this parent. A parent
    // smaller than the text holds it by its top left corner instead.
    EXPECT_EQ(boundsIn({0, 0, 120, 100}), Rect(80, 88, 40, 12));
    EXPECT_EQ(boundsIn({10, 10, 20, 5}), Rect(10, 10, 40, 12));
    g_appState.setStaticTextScale(2.0F);
    EXPECT_EQ(boundsIn({10, 10, 20, 5}), Rect(90, 90, 40, 12));

    text->addMessage("Ann", Qvn::MessageMode::Say, "twelve-chars twelve-chars twelve-chars");
    // Each word is 120 wide, so three cannot share a line of at most 275 and the message has to
    // wrap.
    EXPECT_EQ(text->getTextSize().height(), 3 * 12);
    EXPECT_LE(text->getTextSize().width(), 275);
}

TEST_F(MapDrawingTest, AnimatedTextRisesDriftsAndFades)
{
    AnimatedText text("42", 180);
    const auto draw = [&](const Rect& visible = {0, 0, 256, 256}) {
        return context.render([&] { text.drawText({100, 100}, visible); }, DrawPoolType::FOREGROUND_MAP);
    };
    EXPECT_EQ(draw().boundsOf(Color::red), Rect(114, 108, 20, 12));
    // The text spans x 114 to 134. One column outside the visible area is enough to leave it out
    // whole.
    EXPECT_EQ(draw({0, 0, 133, 256}).count(Color::red), 0);

    world.clock.advance(500);
    EXPECT_EQ(draw().boundsOf(Color::red).topLeft(), Point(114, 84));
    selectVersion(860, {Feature::DiagonalAnimatedTexts});
    EXPECT_EQ(draw().boundsOf(Color::red).topLeft(), Point(110, 84));
    selectVersion(860);
    g_appState.setAnimatedTextScale(2.0F);
    EXPECT_EQ(draw().boundsOf(Color::red).topLeft(), Point(51, 28));

    g_appState.setAnimatedTextScale(1.0F);
    world.clock.advance(400);
    // It rises 24 in 500 ms, so after 900 ms it lies near y 65 and covers this point. A red of 153
    // is 60 percent of 255 over black.
    EXPECT_TRUE(isNear(draw().at(120, 70), {153, 0, 0}));
}

} // namespace
