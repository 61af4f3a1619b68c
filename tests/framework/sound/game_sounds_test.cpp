/*
 * Tests the sounds the game world triggers: effects by number, interface sounds, and ambient loops
 * chosen by counting items around the listener. The fixture loads a small sound bank and places
 * the listener at (100, 100, 7). Tests then trigger effects or change the map, and look at the
 * result in two ways: the debug snapshot lists sources and gains, and a recording of the mixed
 * output shows pitch, level and balance. A source in the snapshot may have gain 0, so "plays
 * silently" and "does not play" are different results throughout.
 */
#include "framework/config/config_manager.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_debug.h"
#include "support/script/script_engine.h"
#include "support/sound/sound_rig.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Texts = std::vector<std::string>;

constexpr uint32_t fire = 500;
constexpr uint32_t water = 501;

/// Effect 100 + n has the type n. Fire is heard over 8 tiles and water over 4.
std::string standardBank()
{
    // Several entries are irregular on purpose. Sound 9 has no file, effect 2 has a type but no
    // sound, and stream 1 appears twice. The first entry of a repeated id counts, so fire keeps
    // its default reach of 8 tiles and not the 30 of the second entry.
    std::string text = R"(
        sound { id: 11 filename: "low.ogg" }
        sound { id: 12 filename: "high.ogg" }
        numeric_sound_effect { id: 1 simple_sound_effect { sound_id: 9 }
                               random_sound_effect { random_sound_id: [12, 11] } }
        numeric_sound_effect { id: 2 numeric_sound_type: 11 }
        ambience_object_stream { id: 1 counted_appearance_types: 500
                                 sound_effects { count: 3 looping_sound_id: 12 }
                                 sound_effects { count: 1 looping_sound_id: 11 } }
        ambience_object_stream { id: 1 counted_appearance_types: 500 max_sound_distance: 30 }
        ambience_object_stream { id: 2 counted_appearance_types: 501 max_sound_distance: 4
                                 sound_effects { count: 5 looping_sound_id: 11 } })";
    // These twenty effects share sound 11, so a difference between them in a test can only come
    // from their type.
    for (int type = 0; type <= 19; ++type)
        text += fmt::format(" numeric_sound_effect {{ id: {} numeric_sound_type: {} simple_sound_effect {{ sound_id: "
                            "11 }} }}",
                            100 + type, type);
    return text;
}

class GameSounds : public testing::Test, public SoundRig {
protected:
    GameSounds()
    {
        world.version = 1412;
        // The files lie in a directory named after the world's version, and the bank gives only
        // their bare names. The tones are an octave apart, so the measured pitch tells which of
        // them was heard.
        addTone("/sounds/1412/low.ogg", {.hertz = 440});
        addTone("/sounds/1412/high.ogg", {.hertz = 880});
        loadBank(standardBank());
    }

    // Replaces the settings and makes the sound manager read them again. Callers count on init
    // dropping the values of an earlier call: once battleSoundOwnBattle was "0", the next case
    // expects sources 0 and 1 to be heard again. The refresh has to come last, or the new values
    // would not be in use yet.
    static void configure(const std::vector<std::pair<std::string, std::string>>& values)
    {
        g_configs.init();
        for (const auto& [key, value] : values)
            g_configs.getSettings()->setValue(key, value);
        g_sounds.refreshProtocolSoundSettings();
    }

    static SoundCell near(int dx, int dy, uint8_t z = 7) { return {100 + dx, 100 + dy, z}; }
    static std::vector<SoundDebugSource> playing() { return g_sounds.getDebugSnapshot().sources; }

    /// The gain at which the effect alone plays; -1 when it does not.
    static float gainOf(uint8_t source, int effectId, const SoundCell& position = near(0, 0))
    {
        // Stopping everything first means that the first source in the snapshot can only be the
        // effect started here.
        g_sounds.stopAll();
        g_sounds.playProtocolSoundEffect(source, static_cast<uint16_t>(effectId), position);
        return playing().empty() ? -1 : playing()[0].gain;
    }

    static Texts countedItems()
    {
        Texts texts;
        for (const SoundDebugItem& item : g_sounds.getDebugSnapshot().items)
            texts.push_back(fmt::format("{} of {} from {:.1f}", item.itemCount, item.itemId, item.distance));
        return texts;
    }

    ScriptEngine lua;
};

TEST_F(GameSounds, ALaterBankAddsFileNamesAndReplacesTheRest)
{
    EXPECT_EQ(lua.eval("g_sounds.getRandomSoundIds(1), g_sounds.getRandomSoundIds(2), g_sounds.getRandomSoundIds(100)"),
              "{12, 11}, {}, {11}");
    // The second bank names only sound 12, so 11 keeps its file from the first bank, while effect
    // 2 is gone and reports type 0. Effect 7 appears twice, and its first entry gives the type 3.
    loadBank(R"(sound { id: 12 filename: "new.ogg" }
                numeric_sound_effect { id: 7 numeric_sound_type: 3 } numeric_sound_effect { id: 7 })");
    EXPECT_EQ(lua.eval("g_sounds.getAudioFileNameById(11), g_sounds.getAudioFileNameById(12), "
                       "g_sounds.getAudioFileNameById(-1), g_sounds.getSoundEffectType(2), "
                       "g_sounds.getSoundEffectType(7)"),
              "'low.ogg', 'new.ogg', '', 0, 3");
}

TEST_F(GameSounds, ADamagedCatalogueIsReportedAndKeepsWhatWasLoaded)
{
    // Each index fails in its own way: empty, cut off, null, an array of a number, an entry
    // without a file, and a file that is not a string. Each must give exactly one log line.
    for (const char* index : {"", "[{", "null", "[1]", R"([{"type": "sounds"}])", R"([{"type":"sounds","file":1}])"}) {
        files.add("/bad/catalog-sound.json", index);
        log.clear();
        EXPECT_FALSE(g_sounds.loadClientFiles("/bad/")) << index;
        EXPECT_EQ(log.count("Failed to load '/bad/' (Sounds): "), 1) << index;
    }
    // For this version loading is refused without a log line, and effect 2 still has its type, so
    // the bank loaded earlier stays in place.
    world.version = 1299;
    log.clear();
    EXPECT_FALSE(g_sounds.loadClientFiles("/nowhere/"));
    EXPECT_EQ(log.texts(), Texts{});
    EXPECT_EQ(g_sounds.getSoundEffectType(2), ClientSoundType::Event);

    files.add("/bad/junk", "\xff\xff\xff");
    files.add("/bad/good", encodeSoundBank(R"(sound { id: 1 filename: "one.ogg" })"));
    // Entries with an unusable or absent type are passed over, and the good bank stands last to
    // show that the walk gets past the junk.
    files.add("/bad/catalog-sound.json",
              R"([{"type": 5}, {}, {"type": "sounds", "file": "junk"}, {"type": "sounds", "file": "good"}])");
    // Only the index decides the result: a bad bank is logged and the walk goes on to the next.
    EXPECT_TRUE(g_sounds.loadClientFiles("/bad/"));
    EXPECT_EQ(log.count("Failed to load soundbank 'junk': "), 1);
    EXPECT_EQ(g_sounds.getAudioFileNameById(1), "one.ogg");
}

TEST_F(GameSounds, InterfaceSoundsAreFoundByFileOrEffect)
{
    // 11 is no effect in the bank and is taken as a sound id. 1 is no sound id, so it goes through
    // effect 1, whose first random sound is 12. The other ids lead to no file and start nothing.
    const std::pair<int, std::string> cases[] = {
        {11, "/sounds/1412/low.ogg"}, {1, "/sounds/1412/high.ogg"}, {2, ""}, {77, ""}, {-1, ""}};
    // With channel 10 at gain 0 the interface sounds still appear as sources but leave the
    // recording silent, which shows that they belong to that channel.
    g_sounds.getChannel(10)->setGain(0);
    for (const auto& [id, file] : cases) {
        g_sounds.playUISound(id);
        EXPECT_EQ(playing().empty() ? "" : playing()[0].name, file);
        EXPECT_EQ(run(200).level(), 0);
        g_sounds.stopAll();
    }
}

TEST_F(GameSounds, EffectsFadeWithDistanceAndPanOnlyAtTheEdge)
{
    // The distance is the root of 16 + 9, which is 5, and the gain is 1 - 5 / 8 = 0.375. The
    // floor, 2 against the listener's 7, does not count. Four tiles to the side still gives equal
    // levels left and right.
    EXPECT_FLOAT_EQ(gainOf(1, 101, near(4, -3, 2)), 0.375F);
    Recording heard = run(300);
    EXPECT_NEAR(Recording::levelOf(heard.left) / Recording::levelOf(heard.right), 1, 0.01);

    // At exactly 8 tiles the formula gives 0, but the effect still plays at a floor of 0.001. Here
    // it is clearly panned to the left.
    EXPECT_FLOAT_EQ(gainOf(1, 101, near(-8, 0)), 0.001F);
    heard = run(300).slice(100, 300);
    EXPECT_GT(Recording::levelOf(heard.left), 3 * Recording::levelOf(heard.right));

    // The root of 64 + 1 is just over 8, so nothing plays. The next two effects have no sound and
    // no entry in the bank.
    EXPECT_EQ(gainOf(1, 101, near(8, 1)), -1);
    EXPECT_EQ(gainOf(1, 2), -1);
    EXPECT_EQ(gainOf(1, 9999), -1);
    g_sounds.getChannel(3)->setGain(0);
    EXPECT_EQ(gainOf(1, 101), 0);
    world.listener.reset();
    EXPECT_EQ(gainOf(1, 101), -1);
}

TEST_F(GameSounds, EachSettingSilencesItsOwnSounds)
{
    struct Case {
        const char* key;
        std::vector<int> sources, types;
    };
    const std::vector<int> all{0, 1, 2, 3, 4};
    const std::vector<int> battle{0, 1, 2, 3, 4, 5, 6, 7, 19};
    // Each row holds a setting, the sources it applies to, and the types that fall silent for them
    // when it is "0". Types 0 and 19 obey only the general battle settings. Either of the two
    // general notification settings silences 13, 14, 15, 17 and 18 by itself. The row for
    // soundMaster is empty because turning it down leaves effects playing as sources, and only a
    // missing source counts as silent here.
    const Case cases[] = {
        {"battleSoundOwnBattle", {0, 1}, battle},
        {"battleSoundOtherPlayers", {2}, battle},
        {"battleSoundCreature", {3}, battle},
        {"soundAmbience", all, {8}},
        {"soundItems", all, {9, 10}},
        {"soundEventVolume", all, {11}},
        {"soundUI", all, {12, 13, 14, 15, 16, 17, 18}},
        {"battleSoundOwnBattleSubChannelsAttack", {1}, {1}},
        {"battleSoundOwnBattleSoundSubChannelsHealing", {1}, {2}},
        {"battleSoundOwnBattleSoundSubChannelsSupport", {1}, {3}},
        {"battleSoundOwnBattleSoundSubChannelsWeapons", {1}, {4, 7}},
        {"battleSoundOtherPlayersSubChannelsAttack", {2}, {1}},
        {"battleSoundOtherPlayersSubChannelsHealing", {2}, {2}},
        {"battleSoundOtherPlayersSubChannelsSupport", {2}, {3}},
        {"battleSoundOtherPlayersSubChannelsWeapons", {2}, {4, 7}},
        {"battleSoundCreatureSubChannelsNoises", {2, 3}, {5}},
        {"battleSoundCreatureSubChannelsNoisesDeath", {2, 3}, {6}},
        {"battleSoundCreatureSubChannelsAttacksAndSpells", {3}, {1, 2, 3, 4, 7}},
        {"soundFoodAndBeverages", all, {9}},
        {"soundMoveItem", all, {10}},
        {"soundUIsubChannelsInteractions", all, {12}},
        {"soundUIsubChannelsVipLoginLogout", all, {16}},
        {"soundNotificationConsoleMessages", all, {13, 14, 15, 17, 18}},
        {"soundNotificationUIInteractions", all, {13, 14, 15, 17, 18}},
        {"soundNotificationsubChannelsPrivateMessages", all, {13}},
        {"soundNotificationsubChannelsLocalChat", all, {14}},
        {"soundNotificationsubChannelsParty", all, {15}},
        {"soundNotificationsubChannelsRaidAnnouncements", all, {17}},
        {"soundNotificationsubChannelsSystemAnnouncements", all, {18}},
        {"soundMaster", {}, {}},
    };
    g_sounds.preload("/sounds/1412/low");
    for (const auto& [key, sources, types] : cases) {
        configure({{key, "0"}});
        for (const int source : all) {
            std::vector<int> silent;
            for (int type = 0; type <= 19; ++type) {
                if (gainOf(static_cast<uint8_t>(source), 100 + type) < 0)
                    silent.push_back(type);
            }
            const bool governed = std::count(sources.begin(), sources.end(), source) > 0;
            // Sources outside the row must have no silent type at all, so a setting that reaches
            // too far fails as surely as one without effect.
            EXPECT_EQ(silent, governed ? types : std::vector<int>{}) << key << ", source " << source;
            poll();
        }
    }
}

TEST_F(GameSounds, SettingsAreReadLeniently)
{
    // Spaces, a plus sign and a percent sign are accepted. Text that is no number, or a number too
    // large to hold, gives full volume, and 150 is limited to 1. "2" still plays at 0.02, while
    // "1" does not play.
    const std::pair<const char*, float> volumes[] = {{" 75 ", 0.75F}, {"+75%", 0.75F}, {"loud", 1}, {"99999999999", 1},
                                                     {"150", 1},      {"2", 0.02F},    {"1", -1}};
    for (const auto& [text, gain] : volumes) {
        configure({{"soundItems", text}});
        EXPECT_FLOAT_EQ(gainOf(1, 109), gain) << text;
    }
    // Effect 114 is heard for " TRUE " and "1" although the other setting says False, so a true
    // soundNotificationConsoleMessages outweighs it.
    for (const auto& [text, gain] : {std::pair{" TRUE ", 1}, {"1", 1}, {"yes", -1}}) {
        configure({{"soundNotificationUIInteractions", "False"}, {"soundNotificationConsoleMessages", text}});
        EXPECT_EQ(gainOf(1, 114), gain) << text;
    }
    configure({{"soundMaster", "-5"}});
    EXPECT_EQ(g_sounds.getDebugSnapshot().masterVolume, 0);
}

TEST_F(GameSounds, AnEffectSoundsOnceASecondAndIsRememberedBriefly)
{
    const auto events = [] { return g_sounds.getDebugSnapshot().events; };
    g_sounds.playProtocolSoundEffect(1, 101, near(0, 0));
    // At 999 ms the repeat is dropped although it comes through the secondary call, so both calls
    // share one limit. One millisecond later the effect is accepted again.
    clock.advance(999);
    g_sounds.playProtocolSecondarySoundEffect(1, 101, near(0, 0));
    EXPECT_EQ(events().size(), 1U);

    clock.advance(1);
    g_sounds.toggleDebugMode();
    g_sounds.playProtocolSecondarySoundEffect(2, 101, near(3, 4));
    EXPECT_EQ(log.warnings(),
              (Texts{"============================", "=== Debug Sound Playback ===", "============================",
                     "soundSource=2, soundEffectId=101, audioFileId=11, channelId=12",
                     "soundPos=(103, 104, 7), playerPos=(100, 100, 7)", "distance=5, gain=0.375"}));

    // Events come newest first. The older one is 1000 + 1500 = 2500 ms old and still listed; at
    // 2501 ms it is gone.
    clock.advance(1500);
    ASSERT_EQ(events().size(), 2U);
    EXPECT_TRUE(events()[0].secondary);
    EXPECT_EQ(events()[1].ageMs, 2500U);
    clock.advance(1);
    EXPECT_EQ(events().size(), 1U);
}

TEST_F(GameSounds, TheNumberOfItemsChoosesTheAmbientSound)
{
    // Two waters are fewer than the 5 their loop needs, so they are counted but silent. The fires
    // add up to 3 within 8 tiles, which selects sound 12 at 880 Hz. Its gain follows the nearest
    // fire: 1 - 4 / 8 = 0.5.
    world.put(0, 2, {water, water, 7});
    world.put(4, 0, {fire, fire});
    world.put(-6, 0, {fire});
    Recording heard = run(1500).slice(100, 1500);
    EXPECT_EQ(countedItems(), (Texts{"2 of 501 from 2.0", "3 of 500 from 4.0"}));
    ASSERT_EQ(playing().size(), 1U);
    EXPECT_EQ(playing()[0].kind, "item-ambient");
    EXPECT_FLOAT_EQ(playing()[0].gain, 0.5F);
    EXPECT_NEAR(heard.hertz(), 880, 3);
    EXPECT_EQ(heard.audibleMillis(), 1400);

    // Only the single fire at -6 is left, which selects sound 11. The first 200 ms are skipped to
    // keep the changeover out of the measurement.
    world.put(4, 0, {});
    EXPECT_NEAR(run(700).slice(200, 700).hertz(), 440, 3);

    // Two steps put the fire exactly 8 tiles away. The formula gives 0 there, but ambient sounds
    // have a floor of 0.1. One more step takes it out of reach, and the loop ends without a poll
    // in between.
    world.move(1, 0);
    world.move(1, 0);
    EXPECT_FLOAT_EQ(playing().at(0).gain, 0.1F);
    heard = run(300).slice(100, 300);
    EXPECT_GT(Recording::levelOf(heard.left), 3 * Recording::levelOf(heard.right));
    world.move(1, 0);
    EXPECT_TRUE(playing().empty());
}

TEST_F(GameSounds, AmbientSoundsObeyChannelFloorSwitchAndDevice)
{
    const auto gainAfterPoll = [&] {
        poll();
        return playing().empty() ? -1 : playing()[0].gain;
    };
    world.put(0, 0, {fire});
    const SoundChannelPtr channel = g_sounds.getChannel(2);
    // A channel at gain 0 keeps its source at gain 0, while a disabled one has no source at all.
    channel->setGain(0);
    EXPECT_EQ(gainAfterPoll(), 0);
    channel->setGain(1);
    channel->disable();
    world.move(1, 0);
    EXPECT_EQ(gainAfterPoll(), -1);
    channel->enable();
    // This returns to the fire's column but one floor away, where it is not heard. Going back to
    // its floor brings the loop back at full gain, as the distance is 0.
    world.move(-1, 0, -1);
    EXPECT_EQ(gainAfterPoll(), -1);
    world.move(0, 0, 1);
    EXPECT_EQ(gainAfterPoll(), 1);
    g_sounds.disableAudio();
    EXPECT_EQ(gainAfterPoll(), -1);
    g_sounds.enableAudio();
    EXPECT_EQ(gainAfterPoll(), 1);
    // Opening an unknown device falls back to the default one, and the ambient loop has to start
    // anew there.
    g_sounds.setAudioDevice("nowhere");
    EXPECT_EQ(gainAfterPoll(), 1);
}

TEST_F(GameSounds, StepsAgreeWithARebuildAndLookOnlyAtNewTiles)
{
    std::mt19937 random(1);
    // Gives a whole number from -limit to limit: for 20, a remainder of 0 to 40 less 20. The fixed
    // seed lets a failure be repeated.
    const auto upTo = [&](int limit) { return static_cast<int>(random() % (2 * limit + 1)) - limit; };
    for (int item = 0; item < 150; ++item)
        world.put(upTo(20), upTo(20), {item % 2 == 0 ? fire : water});
    poll();
    for (int turn = 0; turn < 100; ++turn) {
        for (int step = 0; step < 3; ++step) {
            world.lookups = 0;
            world.move(upTo(1), upTo(1));
            // A disc of radius 8 holds 197 tiles, and a straight step brings 17 new ones into it,
            // one per row. The limit leaves room for diagonal steps but not for a full scan.
            EXPECT_LE(world.lookups, 25);
        }
        const Texts stepped = countedItems();
        // The counts kept up step by step are compared with a count from scratch. Three steps lie
        // between comparisons, so an error may also build up over several moves.
        g_sounds.requestAmbientRebuild();
        poll();
        ASSERT_EQ(stepped, countedItems()) << turn;
    }
}

TEST_F(GameSounds, AHugeDistanceIsScannedOnlySoFar)
{
    // The distance is the largest 32-bit value, so scanning all of it would never finish. The scan
    // ends at 255 tiles, which leaves out the fire at 256. The gain still uses the full distance,
    // so 255 tiles take almost nothing from it.
    loadBank(R"(ambience_object_stream { id: 1 counted_appearance_types: 500 max_sound_distance: 4294967295
                                         sound_effects { count: 1 looping_sound_id: 11 } })");
    world.put(255, 0, {fire});
    world.put(256, 0, {fire});
    poll();
    EXPECT_EQ(countedItems(), Texts{"1 of 500 from 255.0"});
    EXPECT_NEAR(playing().at(0).gain, 1, 1e-5);
}

TEST_F(GameSounds, TheSnapshotSumsAndSortsTheSources)
{
    // Sources are sorted by falling gain, so the one at 0.7 comes first. The three at 0.6 follow
    // by channel id: 0, 3, 300. Index 2 in the channel list is channel 3, whose gains add up to
    // 1.3 and are limited to an activity of 1.
    g_sounds.playOnChannel(3, "/sounds/1412/low", 0.6F);
    g_sounds.playOnChannel(300, "/sounds/1412/low", 0.6F);
    g_sounds.play("/sounds/1412/low", 0, 0.6F);
    g_sounds.playOnChannel(3, "/sounds/1412/low", 0.7F);
    const SoundDebugSnapshot snapshot = g_sounds.getDebugSnapshot();
    Texts order;
    for (const SoundDebugSource& source : snapshot.sources)
        order.push_back(source.channelName + " " + source.kind);
    EXPECT_EQ(order, (Texts{"Effect protocol-main", "Direct direct", "Effect protocol-main", "Direct channel"}));
    EXPECT_EQ(snapshot.channels.at(2).activeSources, 2);
    EXPECT_EQ(snapshot.channels.at(2).activity, 1);
}

} // namespace
