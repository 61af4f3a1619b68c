/*
 * Renders the information drawn around a creature and compares the bounds of single colours with
 * exact rectangles. The show helper draws one creature through a fixed view centred on `here`, and
 * its flags select the parts to draw. Fonts are absent until a test calls loadFonts, so names and
 * counts appear only after that. Each test picks colours that tell its parts apart.
 */
#include "client/assets/game_config.h"
#include "client/things/map_pos_info.h"
#include "framework/graphics/text/font_manager.h"
#include "things_fixture.h"

namespace {

constexpr Color healthy(0, 188, 0);

/// The anchor of a creature in `cell` is (80, 62), and the test font's glyphs are 10 x 12.
class InformationTest : public ThingsRenderTest {
protected:
    InformationTest()
    {
        player->setPosition(here);
        player->setHealthPercent(100);
        files.add("/icon.png", encodePng(*makeImage({8, 8}, Color::yellow)));
    }

    // Drops the fonts that loadFonts may have set up, so the next test starts without them.
    ~InformationTest() override { g_gameConfig.terminate(); }

    static void loadFonts()
    {
        g_gameConfig.setSetup({.creatureTextFont = "test", .staticTextFont = "test"});
        g_gameConfig.loadFonts();
    }

    Shot show(Creature& creature, int flags, const Point& dest = cell)
    {
        const MapPosInfo view{.rect = {0, 0, 256, 256}, .camera = here, .awareRange = {8, 6, 9, 7}};
        return context.render([&] { creature.drawInformation(view, dest, flags); }, DrawPoolType::CREATURE_INFORMATION);
    }

    std::shared_ptr<OwnCharacter> player = makeCreature<OwnCharacter>();
};

TEST_F(InformationTest, TheHealthBarHasTheColourAndWidthOfItsPercent)
{
    // Up to 100 percent the width is that share of 28 pixels, rounded: 92 gives 25.76 and so 26,
    // 30 gives 8.4 and so 8. A value of 255 stops at 29. The pairs 93 and 92, and 61 and 60, lie
    // on both sides of a change of colour.
    const std::tuple<uint8_t, Color, int> bars[] = {
        {255, healthy, 29},      {100, healthy, 28},      {93, healthy, 26},      {92, {80, 161, 80}, 26},
        {61, {80, 161, 80}, 17}, {60, {161, 161, 0}, 17}, {30, {191, 10, 10}, 8}, {8, {145, 15, 15}, 2}};
    for (const auto& [percent, color, width] : bars) {
        player->setHealthPercent(percent);
        EXPECT_EQ(show(*player, Qvn::DrawBars).boundsOf(color), Rect(65, 63, width, 2)) << int{percent};
    }
}

TEST_F(InformationTest, TheNameSitsAboveTheBarAndBothStayInTheView)
{
    const CreaturePtr rat = makeCreature();
    rat->setName("Rat");
    rat->setHealthPercent(100);
    rat->setPosition(here);
    EXPECT_EQ(show(*rat, Qvn::DrawNames).count(healthy), 0);

    loadFonts();
    // Three glyphs make 30 pixels, centred on the anchor: 80 - 15 = 65, and 62 - 12 = 50. Name and
    // bar share the health colour, so each call sets only one of the two flags.
    EXPECT_EQ(show(*rat, Qvn::DrawNames).boundsOf(healthy), Rect(65, 50, 30, 12));
    EXPECT_EQ(show(*rat, Qvn::DrawBars).boundsOf(healthy), Rect(65, 64, 28, 2));
    // The name is pushed back to the corner of the view. The bar keeps one pixel of distance to
    // the edge and stays below the 12 pixels of the name, even when the name itself is not drawn.
    EXPECT_EQ(show(*rat, Qvn::DrawNames, {-20, -20}).boundsOf(healthy), Rect(0, 0, 30, 12));
    EXPECT_EQ(show(*rat, Qvn::DrawBars, {-20, -20}).boundsOf(healthy), Rect(1, 13, 28, 2));

    rat->setText("hi", Color::pink);
    EXPECT_EQ(show(*rat, Qvn::DrawNames).boundsOf(Color::pink), Rect(70, 77, 20, 12));

    // Seven tiles to either side of the camera still show the name, eight do not.
    for (const auto& [dx, shown] : {std::pair{7, true}, {8, false}, {-7, true}, {-8, false}}) {
        rat->setPosition(here.translated(dx, 0));
        EXPECT_EQ(show(*rat, Qvn::DrawNames).count(healthy) > 0, shown) << dx;
    }
}

TEST_F(InformationTest, NewerNpcsHaveABlueNameAndNoBar)
{
    loadFonts();
    selectVersion(1100, {Feature::BlueNpcNames});
    const CreaturePtr npc = makeCreature<Npc>();
    npc->setName("Sam");
    npc->setHealthPercent(100);
    npc->setPosition(here);
    EXPECT_EQ(show(*npc, Qvn::DrawCreatureInformation).boundsOf({102, 204, 255}), Rect(65, 50, 30, 12));
}

TEST_F(InformationTest, ThePlayersGaugesStackUnderTheHealthBar)
{
    // Mana far above its maximum must not overflow or leave the bar, which stays at its full 29
    // pixels. A shield of 1 out of 2 fills 14 of 28.
    player->gauges = {.vocation = 3, .mana = 4'000'000'000, .maxMana = 10, .manaShield = 1, .maxManaShield = 2};
    Shot shot = show(*player, Qvn::DrawCreatureInformation);
    EXPECT_EQ(shot.boundsOf({128, 0, 128}), Rect(65, 66, 14, 2));
    EXPECT_EQ(shot.boundsOf(Color::blue), Rect(65, 69, 29, 2));

    selectVersion(1500, {Feature::Monks});
    // The assignment resets the gauges not named here. Harmony has five segments of 5 pixels with
    // gaps of 1: two lit ones cover 5 + 1 + 5 = 11, and three dark ones start at 65 + 12 = 77 and
    // cover 17.
    player->gauges = {.vocation = 5, .harmony = 2, .serene = true};
    player->setSkull(1);
    player->setSkullTexture("/icon");
    shot = show(*player, Qvn::DrawCreatureInformation);
    EXPECT_EQ(shot.boundsOf(Color::blue), Rect(65, 66, 29, 2));
    EXPECT_EQ(shot.boundsOf({255, 152, 84}), Rect(65, 69, 11, 2));
    EXPECT_EQ(shot.boundsOf({64, 64, 64}), Rect(77, 69, 17, 2));
    EXPECT_EQ(shot.boundsOf({212, 55, 255}), Rect(74, 72, 11, 2));
    EXPECT_EQ(shot.boundsOf(Color::yellow), Rect(91, 76, 8, 8));
}

TEST_F(InformationTest, AShieldBlinksAtOnePaceHoweverOftenItIsSet)
{
    player->setShield(1);
    // A repeated call must not start a second timer, as two toggles every 500 ms would cancel each
    // other out.
    for (const bool blink : {true, false, true})
        player->setShieldTexture("/icon", blink);
    for (const bool shown : {true, false, true, false}) {
        EXPECT_EQ(show(*player, Qvn::DrawBars).boundsOf(Color::yellow), shown ? Rect(79, 67, 8, 8) : Rect());
        pass(500);
    }
}

TEST_F(InformationTest, ListedIconsTakeOneRowEachWithTheirCounts)
{
    loadFonts();
    selectVersion(1281);
    for (const char* path : {"/icon", "/missing", "/icon"})
        player->setIconsTexture(path, {0, 0, 4, 4}, 7);
    const Shot shot = show(*player, Qvn::DrawBars);
    // The bounds match two rows 14 pixels apart, so the path without a picture adds none: 14 + 4 =
    // 18 for the icons and 14 + 12 = 26 for the counts.
    EXPECT_EQ(shot.boundsOf(Color::yellow), Rect(91, 68, 4, 18));
    EXPECT_EQ(shot.boundsOf(Color::white), Rect(96, 64, 10, 26));
}

} // namespace
