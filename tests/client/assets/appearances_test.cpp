/*
 * Checks how appearances, static data and the proficiencies file are loaded through a catalogue
 * into `g_things`, and what is left after a failure. The tests write messages in protobuf's text
 * format, have the fixture encode them into files, load these and compare the resulting types,
 * tables and log. Versions and features are chosen before a load, since they decide what is read
 * and in which layout. Damaged or missing files stand beside good ones, so that a test sees both
 * the error and the state after it.
 */
#include "asset_fixture.h"

#include <fmt/core.h>

namespace {

using Appearances = AssetTest;

// One frame group in text format; the doubled braces come out of `fmt::format` as single ones.
// `rest` lands inside `sprite_info`, so it may hold sprite ids or an animation.
std::string group(int kind, int x, int layers, const std::string& rest)
{
    return fmt::format("frame_group {{ fixed_frame_group: {} sprite_info {{ pattern_width: {} pattern_height: 1 "
                       "pattern_depth: 1 layers: {} {} }} }} ",
                       kind, x, layers, rest);
}

// Belongs inside an `animation` block; the durations are in milliseconds.
std::string phase(int minimum, int maximum)
{
    return fmt::format("sprite_phase {{ duration_min: {} duration_max: {} }} ", minimum, maximum);
}

} // namespace

TEST_F(Appearances, EachFlagSetsItsBit)
{
    // Without the feature the proficiency flag would set no bit, as the last test shows.
    selectVersion(1310, {Feature::Proficiency});
    // Some flags count by being there and others by their value: `bottom: false` and `top: false`
    // still set bits 2 and 3, while `clip: false` sets nothing. The flags of the case that expects
    // 0 are read without setting a bit. Few neighbouring bits share a case, so a flag that sets
    // the bit next to its own shows up.
    const std::vector<std::pair<std::string, uint64_t>> cases{
        {"bank {} clip: true container: true cumulative: true", bits({0, 1, 4, 5})},
        {"bottom: false top: false clip: false", bits({2, 3})},
        {"forceuse: true write {} liquidcontainer: true unpass: true unsight: true take: true",
         bits({6, 8, 11, 13, 15, 17})},
        {"multiuse: true write_once {} liquidpool: true unmove: true avoid: true hang: true",
         bits({7, 10, 12, 14, 16, 18})},
        {"hook { south: HOOK_TYPE_EAST }", bits({20})},
        {"hook { east: HOOK_TYPE_SOUTH }", bits({19})},
        {"hook {} hook_south: true hook_east: true default_action { action: 2 } corpse: true", 0},
        {"rotate: true dont_hide: true shift {} lying_object: true automap {} fullbank: true",
         bits({21, 23, 25, 27, 29, 31})},
        {"light {} translucent: true height {} animate_always: true lenshelp {} ignore_look: true",
         bits({22, 24, 26, 28, 30, 32})},
        {"clothes {} usable: true unwrap: true clockexpire: true expirestop: true topeffect: true",
         bits({33, 35, 37, 39, 41, 43})},
        {"market {} wrap: true wearout: true expire: true show_off_socket: true deco_kit: true",
         bits({34, 36, 38, 40, 42, 45})},
        {"npcsaledata {} dual_wielding: true proficiency {}", bits({46, 49, 51})},
        {"ammo: true skillwheel_gem {} imbueable {}", bits({47, 50, 52})},
    };
    std::string text;
    // The index of a case is the id of its object, so one load covers them all and each can be
    // looked up again below.
    for (size_t id = 0; id < cases.size(); ++id)
        text += fmt::format("object {{ id: {} flags {{ {} }} }}", id, cases[id].first);
    ASSERT_TRUE(loadAppearances(text));
    for (size_t id = 0; id < cases.size(); ++id)
        EXPECT_EQ(item(id).getFlags(), cases[id].second) << cases[id].first;
}

TEST_F(Appearances, IdsSizeTheTablesUnlessTheyAreOutOfReach)
{
    ASSERT_TRUE(loadAppearances(
        "object { id: 35000 name: 'old' } object { id: 4000000000 } object { id: 35000 name: '\\351p\\351e' }"
        "missile { id: 65537 } missile { id: 2 }"));
    EXPECT_EQ(log.errors().size(), 2);
    // The highest id within reach sizes a table: 35000 needs 35,001 entries, and the id of
    // 4,000,000,000 must not count. The missile 65537 is left out likewise, so missile 2 makes a
    // table of 3.
    EXPECT_EQ(g_things.getThingTypes(ThingCategory::Item).size(), 35001);
    // Without any effect, the entry for id 0 is still there.
    EXPECT_EQ(g_things.getThingTypes(ThingCategory::Effect).size(), 1);
    EXPECT_EQ(g_things.getThingTypes(ThingCategory::Missile).size(), 3);
    EXPECT_TRUE(g_things.getThingType(1, ThingCategory::Missile)->isNull());
    // The later object with the same id wins. The literal is split because a hexadecimal escape
    // takes in every hex digit that follows, and the last letter, e, is one.
    EXPECT_EQ(item(35000).getName(), "\xE9p\xE9"
                                     "e");
    // The name that stands in for the hash when its file cannot be read.
    EXPECT_EQ(g_things.getAppearancesHash(), "appearancesHash");
    EXPECT_TRUE(log.contains("Cannot load asset hash identifier from assets.json.sha256: "));
}

TEST_F(Appearances, TheFirstSheetWithTheFirstSpriteGivesTheSize)
{
    // Sprites 10 and 20 are in sheets a and b, and a comes first in the catalogue. Sheet b claims
    // 1 to 200 but ends at 144, so 145 falls to c, which ends at 151 and leaves 152 without a
    // sheet. Where no sheet is found, the size is (-1, -1).
    const std::vector<std::pair<int, Size>> cases{{1, {1, 1}},     {10, {2, 2}},  {20, {2, 2}},
                                                  {21, {1, 1}},    {144, {1, 1}}, {145, {3, 4}},
                                                  {152, {-1, -1}}, {0, {-1, -1}}, {300, {1, 1}}};
    std::string text;
    // Each object has the id of its only sprite, so the lookup below uses one number for both.
    for (const auto& [sprite, size] : cases)
        text += fmt::format("object {{ id: {} {} }}", sprite, group(2, 1, 1, fmt::format("sprite_id: {}", sprite)));
    ASSERT_TRUE(
        loadAppearances(text, {catalogSheet("a", 3, 10, 20), catalogSheet("b", 0, 1, 200),
                               catalogSheet("c", 15, 140, 151), catalogSheet("d", 40, 300, 9'000'000'000),
                               catalogSheet("e", 1, 2147483647, 0), catalogEntry("appearances", "superseded.dat")}));
    for (const auto& [sprite, size] : cases)
        EXPECT_EQ(item(sprite).getSize(), size) << sprite;
    // The unknown sheet type 40 is taken as one of 144 single tiles: the claimed end of
    // 9,000,000,000 is cut to 300 + 143.
    EXPECT_EQ(g_spriteAppearances.getSheetBySpriteId(300)->getLastId(), 443);
}

TEST_F(Appearances, GroupsAreBroughtToOneShape)
{
    ASSERT_TRUE(loadAppearances("outfit { id: 1 " + group(0, 1, 2, "sprite_id: [1, 2, 99]") +
                                group(1, 3, 1, "sprite_id: [3, 4]") + group(1, 0, 1, "sprite_id: 5") + "}"));
    // Three groups of one phase each, all widened to 3 patterns and 2 layers, make 18 sprites. The
    // first repeats its pair for each pattern and drops 99, which is one too many. The second
    // repeats 3 and 4 for both layers and has zeros for the missing third pattern. The last has a
    // pattern width of 0 and gives only zeros.
    EXPECT_THAT(creature().getSprites(), ElementsAre(1, 2, 1, 2, 1, 2, 3, 3, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(std::tuple(creature().getNumPatternX(), creature().getLayers(), creature().getAnimationPhases()),
              std::tuple(3, 2, 3));

    // 255 patterns of 17 layers make 4,335 sprites, above the limit of 4,096.
    EXPECT_FALSE(loadAppearances("outfit { id: 1 " + group(0, 255, 17, "") + "}"));
    // Each group alone has only 255 sprites, but the common shape of 255 by 255 needs 65,025 for
    // each phase.
    EXPECT_FALSE(loadAppearances("outfit { id: 1 " + group(0, 255, 1, "") + group(0, 1, 255, "") + "}"));
    EXPECT_EQ(log.count("(Appearances): a thing type has more than 4096 sprites"), 2);
}

TEST_F(Appearances, AnimationsBorrowDurationsAndRunOnceWhenCounted)
{
    using Duration = AnimationTiming::PhaseDuration;
    ASSERT_TRUE(loadAppearances(
        "outfit { id: 1 " +
        group(0, 1, 1,
              "animation { loop_type: 1 loop_count: 5 default_start_phase: 200 " + phase(0, 0) + phase(100, 200) +
                  phase(0, 7) + "}") +
        group(1, 1, 1, "animation { synchronized: true loop_type: -1 " + phase(0, 0) + phase(0, 0) + "}") + "}" +
        "object { id: 1 " + group(2, 1, 1, "animation { " + phase(1, 1) + phase(1, 1) + "}") + "}"));

    const AnimationTiming& idle = creature().getIdleAnimator()->getTiming();
    // The first phase has no duration and borrows that of the second. The last one, 0 to 7, has a
    // duration and keeps it.
    EXPECT_THAT(idle.durations, ElementsAre(Duration{100, 200}, Duration{100, 200}, Duration{0, 7}));
    // The loop count of 5 is only remembered; the animation itself runs once.
    EXPECT_EQ(std::tie(idle.loopCount, idle.appearanceLoopCount, idle.async), std::tuple(1, 5, true));
    // The start phase 200 is not one of the three phases and comes out negative.
    EXPECT_LT(idle.startPhase, 0);
    const AnimationTiming& moving = creature().getAnimator()->getTiming();
    // No phase here has a duration to lend, so each lasts 1 ms.
    EXPECT_THAT(moving.durations, ElementsAre(Duration{1, 1}, Duration{1, 1}));
    EXPECT_EQ(std::tie(moving.loopCount, moving.async), std::tuple(-1, false));
    // Without a loop type the animation runs back and forth without end.
    EXPECT_EQ(item(1).getIdleAnimator()->getTiming().loopCount, -1);
    EXPECT_TRUE(item(1).getIdleAnimator()->isEndless());
}

TEST_F(Appearances, ABadCatalogueFailsAndLeavesNothingLoaded)
{
    // From broken JSON through entries of the wrong shape to a proper catalogue whose file is
    // missing or cut short.
    const std::vector<std::string> catalogs{
        "[{",
        "{}",
        "[1]",
        "[{}]",
        "[]",
        R"([{"type": 5}])",
        R"([{"type": "appearances"}])",
        R"([{"type": "sprite", "file": "a", "spritetype": "x", "firstspriteid": 1, "lastspriteid": 2}])",
        makeCatalog({catalogEntry("appearances", "missing.dat")}),
        makeCatalog({catalogEntry("appearances", "cut.dat")})};
    // The name alone takes 11 bytes, so a file of 8 ends before the name does.
    files.add("/bad/cut.dat", encodeProtobuf("appearances.Appearances", "object { name: 'long enough' }").substr(0, 8));
    for (const std::string& catalog : catalogs) {
        // A good load first, so that each failure has something to clear away.
        ASSERT_TRUE(loadAppearances("", {catalogSheet("a", 0, 1, 2)}));
        // Each round must log exactly one error of its own.
        log.clear();
        files.add("/bad/catalog-content.json", catalog);
        EXPECT_FALSE(g_things.loadAppearances("/bad/")) << catalog;
        EXPECT_FALSE(g_things.isDatLoaded());
        EXPECT_EQ(g_spriteAppearances.getSheetBySpriteId(1), nullptr);
        EXPECT_THAT(log.errors(), ElementsAre(testing::StartsWith("Failed to load '/bad/' (Appearances): ")));
    }
    // The log was last cleared before the final catalogue, so this message is about the file cut
    // short.
    EXPECT_TRUE(log.contains("Couldn't parse appearances lib."));
}

TEST_F(Appearances, ACatalogueIsReadOnceForItsPath)
{
    ASSERT_TRUE(loadAppearances("object { id: 1 }"));
    // A second read of the catalogue would now fail, so the success below shows that it was not
    // read again. The hash file is read anew, and its text is kept with the line break.
    files.add(directory + "catalog-content.json", "no longer JSON");
    files.add(directory + "assets.json.sha256", "abc\n");
    EXPECT_TRUE(g_things.loadAppearances(directory));
    EXPECT_EQ(g_things.getAppearancesHash(), "abc\n");
}

TEST_F(Appearances, WithLegacyAssetsFlagsAreLaidOverTheLoadedItems)
{
    loadTestAssets(files, {.version = 1310, .features = {Feature::LegacyAssets, Feature::Proficiency}});
    EXPECT_THAT(g_things.getProficiencyThings(), IsEmpty());
    files.add("/flags.dat", encodeProtobuf("appearances.Appearances",
                                           "object { id: 112 name: 'unused' flags { take: false proficiency { "
                                           "proficiency_id: 4 } market { name: 'sword' } npcsaledata {} } }"
                                           "object { id: 5 flags { container: true } } object { id: 900 } outfit { id: "
                                           "1 flags { container: true } }"));

    // The extension may be left out: this finds `/flags.dat`, and so does the full name further
    // down.
    ASSERT_TRUE(g_things.loadAppearances("/flags"));
    // Only items that are loaded already can take flags; the unknown id is logged and the rest of
    // the file still counts.
    EXPECT_THAT(takeErrors(), ElementsAre("Invalid thing type client id 900 in category 0"));
    // `take: false` does not stop the item from being pickupable.
    EXPECT_TRUE(item(112).isPickupable());
    // The name in the market data counts here, not the object's own.
    EXPECT_EQ(g_things.getCyclopediaItemName(112), "sword");
    EXPECT_EQ(g_things.getProficiencyThings().size(), 1);
    // The container flag of item 5 does not reach its neighbour, and the outfit's flags are not
    // applied.
    EXPECT_EQ(item(6).getFlags() | creature().getFlags(), 0);

    ASSERT_TRUE(g_things.loadAppearances("/flags.dat"));
    // Loading adds to an item's sale data and does not replace it, so two loads leave two entries.
    EXPECT_EQ(item(112).getNpcSaleData().size(), 2);

    files.add("/flags.dat", "\x0A\x7F");
    EXPECT_FALSE(g_things.loadAppearances("/flags"));
    EXPECT_TRUE(log.contains("Couldn't parse appearances.dat."));
    // Unlike a bad catalogue, a bad flags file leaves the loaded items in place.
    EXPECT_TRUE(g_things.isDatLoaded());

    // Loading the items again drops the proficiencies that the flags file brought.
    ASSERT_TRUE(g_things.loadDat("/things/korvu"));
    EXPECT_THAT(g_things.getProficiencyThings(), IsEmpty());
}

TEST_F(Appearances, StaticDataChangesItsLayoutWithTheVersion)
{
    files.add("/a/catalog-content.json", makeCatalog({catalogEntry("staticdata", "static.dat")}));
    const std::string text =
        "monsters { raceId: 7 name: 'Cave Rat' category: 0 outfit { looktype: 21 lookaddons: 3 colors { head: 256 "
        "feet: 9 } } }"
        "bosses { raceId: 7 name: 'Rat King' outfit { looktype: 5 lookitem: 3031 } } houses { name: 'Hut' }";
    // The layout changes between 1529 and 1530. The same text is encoded in each, and must give
    // the same races.
    for (const auto& [version, message] :
         {std::pair(1529, "staticdata.Staticdata"), std::pair(1530, "staticdata.Staticdata1530")}) {
        selectVersion(version);
        files.add("/a/static.dat", encodeProtobuf(message, text));
        ASSERT_TRUE(g_things.loadStaticData("/a/"));
        // A search finds any part of a name and minds the case: `Rat` is in both names, `rat` in
        // neither.
        ASSERT_EQ(g_things.getRacesByName("Rat").size(), 2);
        EXPECT_THAT(g_things.getRacesByName("rat"), IsEmpty());

        // The monster and the boss share the id 7, and the lookup by id gives the monster.
        const RaceType monster = g_things.getRaceData(7);
        // The category was given as 0 and still counts as given; the boss has none.
        EXPECT_EQ(std::tie(monster.name, monster.hasCategory, monster.boss), std::tuple("Cave Rat", true, false));
        // A head colour of 256 comes out as the default, while the other values are kept.
        EXPECT_EQ(monster.outfit, (Outfit{.id = 21, .feet = 9, .addons = 3}));
        // Only `Rat King` holds this piece, which is how the test gets at the boss.
        const RaceType boss = g_things.getRacesByName("t K").at(0);
        EXPECT_EQ(std::tie(boss.hasCategory, boss.boss), std::tuple(false, true));
        // With an item to look like, the looktype 5 is not used.
        EXPECT_EQ(boss.outfit, Outfit{.auxId = 3031});
    }

    // The version is still 1530 from the loop, hence the layout named in the error.
    files.add("/a/static.dat", "\x0A\x7F");
    files.add("/b/catalog-content.json", "[]");
    EXPECT_FALSE(g_things.loadStaticData("/a/"));
    EXPECT_FALSE(g_things.loadStaticData("/b/"));
    // A failed load leaves no races, not even those of the load before.
    EXPECT_THAT(g_things.getRaces(), IsEmpty());
    EXPECT_THAT(log.errors(),
                ElementsAre("Failed to load '/a/' (StaticData): Couldn't parse staticdata lib (15.30 layout).",
                            HasSubstr("Failed to load '/b/' (StaticData): ")));
}

TEST_F(Appearances, ProficienciesNeedTheirFeatureAndTheirFile)
{
    ASSERT_TRUE(loadAppearances("object { id: 1 flags { proficiency { proficiency_id: 3 } } }",
                                {catalogEntry("proficiencies", "p.json")}));
    EXPECT_EQ(item(1).getFlags() + item(1).getProficiencyId(), 0);

    g_gameVersion.enableFeature(Feature::Proficiency);
    EXPECT_FALSE(g_things.resolveProficienciesFile("/nowhere/"));
    // The catalogue names `p.json`, but that file is not there yet.
    EXPECT_FALSE(g_things.resolveProficienciesFile(directory));
    files.add(directory + "p.json", "[]");
    EXPECT_TRUE(g_things.resolveProficienciesFile(directory));
    EXPECT_EQ(g_things.getProficienciesFile(), directory + "p.json");

    // The path that was found is not given out while the feature is off.
    g_gameVersion.disableFeature(Feature::Proficiency);
    EXPECT_EQ(g_things.getProficienciesFile(), "");
    EXPECT_FALSE(g_things.resolveProficienciesFile(directory));
    // A missing proficiencies file is told by the return value only, without an error in the log.
    EXPECT_THAT(log.errors(), IsEmpty());
}
