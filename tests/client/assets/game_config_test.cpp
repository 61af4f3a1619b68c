#include "asset_fixture.h"

#include "framework/config/config_manager.h"
#include "framework/graphics/text/bitmap_font.h"
#include "framework/graphics/text/font_manager.h"
#include "framework/graphics/text/ttf_loader.h"
#include "support/graphics/test_font.h"

namespace {

class SetupFile : public AssetTest {
protected:
    const GameSetup& read(const std::string& text) const
    {
        files.add("/data/setup.qvml", text);
        g_gameConfig.init();
        return g_gameConfig.setup();
    }
};

} // namespace

TEST_F(SetupFile, KeysCountInTheirOwnSectionAndKeepTheirWidth)
{
    const GameSetup& setup = read(R"(max-z: 1
game/map
  max-z: 2
game
  sprite-size: 300
  max-things: 2
  map
    viewport: 10 7
    underground-floor: 2
  tile
    max-elevation: 16
  creature
    diagonal-walk-speed: 1.5
    force-new-walking-formula: false
  player
    diagonal-walk-speed: 2.5
  render
    missile-ticks-per-frame: 65540
)");
    EXPECT_EQ(std::tie(setup.spriteSize, setup.maxZ, setup.maxThings, setup.maxElevation, setup.undergroundFloor),
              std::tuple(44, 15, 10, 16, 2));
    EXPECT_EQ(setup.viewport, Size(10, 7));
    EXPECT_EQ(std::tie(setup.creatureDiagonalWalkSpeed, setup.playerDiagonalWalkSpeed), std::tuple(1.5, 2.5));
    EXPECT_FALSE(setup.forceNewWalkingFormula);
    EXPECT_EQ(setup.missileTicksPerFrame, 4);
    EXPECT_THAT(log.errors(), IsEmpty());
}

TEST_F(SetupFile, DivisorsNeverBecomeZero)
{
    const GameSetup& setup =
        read("game\n  sprite-size: 256\n  render\n    animated-text-duration: 0\n    item-ticks-per-frame: 65536\n"
             "    effect-ticks-per-frame: 0\n    invisible-ticks-per-frame: 0\n");
    EXPECT_EQ(std::tie(setup.spriteSize, setup.animatedTextDuration, setup.itemTicksPerFrame, setup.effectTicksPerFrame,
                       setup.invisibleTicksPerFrame),
              std::tuple(32, 1000, 500, 75, 500));
}

TEST_F(SetupFile, AFailureKeepsWhatWasReadBeforeIt)
{
    g_gameConfig.init();
    const GameSetup& setup = read("game\n  map\n    max-z: 9\n    sea-floor: low\n    underground-floor: 3\n");
    EXPECT_EQ(std::tie(setup.maxZ, setup.seaFloor, setup.undergroundFloor), std::tuple(9, 7, 8));
    EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("Failed to read config qvml '/data/setup': unable to open file"),
                                          HasSubstr("Failed to read config qvml '/data/setup': QVML error")));
}

TEST_F(SetupFile, FontsComeFromNamesDescriptorsAndTheIniFile)
{
    TTFLoader::init();
    files.add("/sans.ttf", readRealFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    files.add("/config.ini", "[creature-text]\nfont = names\n");
    g_configs.loadStartupConfig("/config.ini");
    g_fonts.addFont(makeTestFont("names"));
    read("font\n  creature-text: loses\n  widget: /sans.ttf|12\n  static-text: /sans.ttf|9|2|#ff0000\n  animated-text: "
         "/sans.ttf|0\n");
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), "/sans.ttf|12");

    g_gameConfig.loadFonts();
    EXPECT_EQ(g_gameConfig.getCreatureNameFont(), g_fonts.findFont("names"));
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), TTFLoader::fontName("/sans.ttf", 12, 0, Color::black));
    EXPECT_EQ(g_gameConfig.getStaticTextFontName(), TTFLoader::fontName("/sans.ttf", 9, 2, Color(255, 0, 0)));
    EXPECT_EQ(g_gameConfig.setup().animatedTextFont, "/sans.ttf|0");
    EXPECT_EQ(g_fonts.getDefaultFont(), g_gameConfig.getWidgetTextFont());

    g_gameConfig.terminate();
    g_fonts.clearFonts();
    TTFLoader::terminate();
}
