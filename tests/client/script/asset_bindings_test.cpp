/*
 * Checks what scripts get back from the bindings for versions, features, asset files, thing types,
 * positions and outfits. The tests run Lua text in an engine of their own and compare the printed
 * result, the error text, the recorded handler calls or the log. Versions, assets and the game
 * configuration are process-wide, so the fixture resets them before and after a test. Some
 * conversions depend on the features enabled at that moment, so a version is selected before such
 * a value crosses.
 */
#include "client/assets/game_config.h"
#include "client/assets/position.h"
#include "client/client.h"
#include "support/client_assets/asset_formats.h"
#include "support/client_assets/test_assets.h"
#include "support/core/log_capture.h"
#include "support/graphics/render_fixture.h"
#include "support/script/script_engine.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class AssetBindings : public testing::Test {
protected:
    AssetBindings()
    {
        // Earlier tests choose versions and raise the last one that counts as supported, which these check from the
        // start.
        restoreAssetDefaults();
        selectVersion(0);
        // At this limit the first supported version is the only one that passes: a script may
        // choose 740, while 860 is refused until the limit is raised.
        g_gameConfig.setLastSupportedVersion(GameConfig::firstSupportedVersion);
        Client::registerLuaFunctions();
    }
    ~AssetBindings() override
    {
        // The destructor body runs before the members go, so the assets are unloaded while the
        // mounted files and the script engine still exist.
        unloadTestAssets();
        restoreAssetDefaults();
        // Back to a process without a game session, which is never online.
        g_gameVersion.setOnlineCheck({});
    }

    MountedResources files;
    ScriptEngine lua;
    LogCapture log;
};

} // namespace

TEST_F(AssetBindings, VersionsAreCheckedAndAnnounced)
{
    lua.record("g_game");
    EXPECT_THAT(lua.errorOf("g_game.setClientVersion(860)"), HasSubstr("Client version 860 not supported"));
    EXPECT_THAT(lua.errorOf("g_game.setProtocolVersion(739)"), HasSubstr("Protocol version 739 not supported"));
    lua.run("g_gameConfig.setLastSupportedVersion(1281) g_game.setProtocolVersion(1280)");
    EXPECT_EQ(lua.eval("g_game.isUsingProtobuf()"), "false");
    // Protobuf use does not follow the protocol version at once. It stays false after 1281 is set
    // and turns true with the next real change of the client version, here to 860.
    lua.run("g_game.enableFeature(100) g_game.setProtocolVersion(1281) g_game.setProtocolVersion(1281) "
            "g_game.setClientVersion(0)");
    EXPECT_EQ(lua.eval("g_game.isUsingProtobuf()"), "false");
    lua.run("g_game.setClientVersion(860)");
    EXPECT_EQ(lua.eval("g_game.isUsingProtobuf(), g_game.getClientVersion(), g_game.getProtocolVersion()"),
              "true, 860, 1281");
    // Calls that set the value already in force fire nothing: the second 1281 and the client
    // version 0, which the fixture had chosen, are missing here.
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onProtocolVersionChange(1280)", "onProtocolVersionChange(1281)",
                                              "onClientVersionChange(860)"));

    g_gameVersion.setOnlineCheck([] { return true; });
    // Setting the current version again is still allowed online, as only a change is refused.
    lua.run("g_game.setClientVersion(860)");
    EXPECT_THAT(lua.errorOf("g_game.setClientVersion(740)"), HasSubstr("Unable to change client version while online"));
    EXPECT_THAT(lua.errorOf("g_game.setProtocolVersion(740)"),
                HasSubstr("Unable to change protocol version while online"));
}

TEST_F(AssetBindings, FeaturesSetByTheVersionHandlerStay)
{
    // The id is cut to a byte, so 300 sets feature 300 - 256 = 44. The handler has to run after
    // the version has filled in its own features, or they would overwrite what it set. The ids end
    // at 137, and 138 throws.
    lua.run("function g_game.onClientVersionChange() g_game.setFeature(300, true) end g_game.setClientVersion(740)");
    EXPECT_EQ(lua.eval("g_game.getFeature(44), g_game.getFeature(137)"), "true, false");
    for (const std::string name : {"getFeature", "setFeature", "enableFeature", "disableFeature"})
        EXPECT_THAT(lua.errorOf("g_game." + name + "(138)"), HasSubstr("C++ std::exception: invalid bitset position"));
}

TEST_F(AssetBindings, LegacyFilesAnnounceThemselves)
{
    lua.record("g_things");
    lua.record("g_sprites");
    loadTestAssets(files);
    EXPECT_EQ(lua.eval("g_things.isDatLoaded(), g_things.getDatSignature(), g_sprites.getSprSignature()"),
              "true, 2712847316, 287454020");
    // A file that cannot be loaded answers false and fires no event, so the list below holds just
    // the two successful loads.
    EXPECT_EQ(lua.eval("g_things.loadDat('/missing'), g_sprites.loadSpr('/missing')"), "false, false");
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onLoadDat('/things/korvu.dat')", "onLoadSpr('/things/korvu.spr')"));
}

TEST_F(AssetBindings, ACwmFileAnnouncesItself)
{
    lua.record("g_sprites");
    g_gameConfig.setSetup({.spriteSize = 64});
    files.add("/large.cwm", makeCwmFile({{"1", ""}, {"2", ""}}));
    EXPECT_EQ(lua.eval("g_sprites.loadSpr('/large'), g_sprites.getSpritesCount(), g_sprites.getSprSignature()"),
              "true, 2, 0");
    EXPECT_THAT(lua.takeEvents(), ElementsAre("onLoadCWMSpr('/large.cwm')"));
    g_gameConfig.setSetup({});
}

TEST_F(AssetBindings, ARelativeCustomImageLiesBelowTheRootWhoeverAsksFirst)
{
    loadTestAssets(files);
    // The image replaces only the first phase, and an animated item's phase follows the clock, so the item has one.
    files.add("/tweaks.qvml", "items\n  112\n    image: whole\n");
    files.add("/whole.png", encodePng(*makeImage({32, 32}, Color::red)));
    // The image is first needed here, by a script in /module. Resolved against that script,
    // 'whole' would mean /module/whole, which does not exist.
    files.add("/module/measure.lua", "size = Item.create(112):getExactSize()");
    lua.run("g_things.loadQvml('/tweaks') dofile('/module/measure')");
    EXPECT_EQ(lua.eval("size"), "32");
    EXPECT_THAT(log.errors(), testing::IsEmpty());
}

TEST_F(AssetBindings, LookupsAnswerTheNullTypeWhichCannotBeChanged)
{
    loadTestAssets(files);
    // Lua counts from 1 and the ids from 0, so index 104 holds id 103, and the 113 entries are the
    // ids 0 to 112. Hence 113 is the first id out of range below.
    EXPECT_EQ(lua.eval("#g_things.getThingTypes(0), g_things.getThingTypes(0)[104]:getId()"), "113, 103");
    EXPECT_EQ(lua.eval("#g_things.findThingTypeByAttr(0, 0), #g_things.findThingTypeByAttr(38, 0), "
                       "#g_things.findThingTypeByAttr(0, 4)"),
              "2, 0, 0");
    EXPECT_THAT(lua.errorOf("g_things.getThingTypes(4)"), HasSubstr("invalid thing type category 4"));

    log.clear();
    // A failed lookup logs once and yields a type whose setter has no effect, while a type made by
    // a script is its own and does change.
    lua.run("null, fresh, wall = g_things.getThingType(113, 0), ThingType.create(), g_things.getThingType(103, 0)"
            "null:setPathable(false) fresh:setPathable(false) wall:setPathable(true)");
    EXPECT_THAT(log.errors(), ElementsAre("Invalid thing type client id 113 in category 0"));
    EXPECT_EQ(lua.eval("null:isNotPathable(), fresh:hasAttribute(15), wall:isNotPathable()"), "false, true, false");
    EXPECT_EQ(lua.eval("fresh:getCategory(), fresh:getSize(), fresh:getLight()"),
              "4, {height=-1, width=-1}, {color=215, intensity=0}");
}

TEST_F(AssetBindings, AppearanceValuesReachScripts)
{
    // The id 65537 is cut to 16 bits and comes out as tradeAs 1. The professions 1, 3 and 10 set
    // the bits 0, 2 and 9, so 1 + 4 + 512 = 517, and 0 adds no further bit.
    const std::string flags =
        "market { category: 17 trade_as_object_id: 65537 show_as_object_id: 2 name: 'unused' restrict_to_profession: "
        "[0, 1, 3, 10] minimum_level: 30 }"
        "npcsaledata { name: 'Sam' location: 'Port' sale_price: 4000000000 buy_price: 2000000000 "
        "currency_object_type_id: 9 currency_quest_flag_display_name: 'q' }"
        "npcsaledata { buy_price: 2000000001 } npcsaledata { buy_price: 2000000001 } weapon_type: WEAPON_TYPE_CROSSBOW "
        "minimum_level: 8 "
        "restrict_to_vocation: [5, 2] imbueable { slot_count: 3 } skillwheel_gem { gem_quality_id: 1 vocation_id: 4 } "
        "upgradeclassification { upgrade_classification: 2 } cyclopediaitem { cyclopedia_type: 77 } default_action { "
        "action: 4 }";
    loadTestAssets(files,
                   {.version = 1310,
                    .extraThings = {{.id = 120, .appearanceFlags = flags}, {.id = 3043, .appearanceFlags = flags}}});
    lua.run("t = g_things.getThingType(120, 0)");
    EXPECT_EQ(lua.eval("t:getMarketData()"),
              "{category=17, name='object 120', requiredLevel=30, restrictVocation=517, showAs=2, tradeAs=1}");
    EXPECT_EQ(lua.eval("t:getNpcSaleData()[1]"),
              "{buyPrice=2000000000, currencyObjectTypeId=9, currencyQuestFlagDisplayName='q', "
              "location='Port', name='Sam', salePrice=4000000000}");
    // The mean of the three buy prices is 6000000002 / 3, rounded down. The sum no longer fits 32
    // bits, so it needs a wider type. Thing 3043 answers 10000 in spite of the same offers, and
    // thing 100 answers 0.
    EXPECT_EQ(lua.eval("t:getMeanPrice(), g_things.getThingType(3043, 0):getMeanPrice(), g_things.getThingType(100, "
                       "0):getMeanPrice()"),
              "2000000000, 10000, 0");
    EXPECT_EQ(
        lua.eval("t:getWeaponType(), t:getMinimumLevel(), t:getRestrictVocation(), t:getImbueSlots(), "
                 "t:getSkillWheelGemQualityId(),"
                 "t:getSkillWheelGemVocationId(), t:getClassification(), t:getCyclopediaType(), t:getDefaultAction()"),
        "19, 8, {5, 2}, 3, 1, 4, 2, 77, 4");
    EXPECT_EQ(lua.eval("g_things.getRaceData(1)"),
              "{boss=false, category=0, hasCategory=false, name='', "
              "outfit={auxType=0, body=0, feet=0, head=0, legs=0, type=0}, raceId=0}");
}

TEST_F(AssetBindings, PositionsAreTablesOrNil)
{
    lua.set("invalid", Position());
    lua.set("offMap", Position(65535, 65535, 7));
    EXPECT_EQ(lua.eval("invalid, offMap"), "nil, {x=65535, y=65535, z=7}");
    // Absent fields count as 0, so the way from (5, 0) to (0, 5) is direction 6, and positions on
    // different floors have the angle -1.
    EXPECT_EQ(lua.eval("getDirectionFromPos({x = 5}, {y = 5}), getAngleFromPos({}, {z = 1}), getOutfitColor(77)"),
              "6, -1, {a=255, b=0, g=85, r=255}");
    EXPECT_THAT(lua.errorOf("getAngleFromPos({})"), HasSubstr("attempt to cast a 'nil' lua value"));
}

TEST_F(AssetBindings, OutfitFieldsCrossOnlyWithTheirFeatures)
{
    // The conversion happens in popValue and looks at the features then enabled, so the same table
    // gives another outfit after each selectVersion. 65537 is cut to 16 bits and 262 to 8, which
    // leaves type 1 and feet 6.
    const auto readOutfit = [] {
        g_lua.evalExpression(
            "{type = 65537, auxType = 2, head = 3, body = 4, legs = 5, feet = 262, addons = 7, mount = 8, "
            "familiar = 9, wings = 10, auras = 11, effects = 12, shaders = 'glow'}",
            "test");
        return g_lua.popValue<Outfit>();
    };
    selectVersion(860, {Feature::Mounts});
    EXPECT_EQ(readOutfit(), (Outfit{.id = 1, .auxId = 2, .mount = 8, .head = 3, .body = 4, .legs = 5, .feet = 6}));

    selectVersion(860, {Feature::OutfitAddons, Feature::Familiars, Feature::OutfitDecorations});
    const Outfit outfit = readOutfit();
    EXPECT_EQ(std::tie(outfit.wings, outfit.aura, outfit.effect), std::tuple(10, 11, 12));
    lua.set("outfit", outfit);
    EXPECT_EQ(lua.eval("outfit"), "{addons=7, auras=11, auxType=2, body=4, effects=12, familiar=9, feet=6, head=3, "
                                  "legs=5, shaders='glow', type=1, wings=10}");
}
