/*
 * Runs ambient and one-shot sounds in a game session and reads them back through the debug
 * snapshot that scripts can call. The fixture starts the sound manager before the sound world and
 * stops them in reverse, with a catalog whose two effects and one ambience share a single tone.
 * Map changes are read after pollSounds, which lets time pass and then polls the manager.
 */
#include "client/game/game_sound_world.h"
#include "client/game/local_player.h"
#include "framework/sound/sound_manager.h"
#include "support/client_protocol/reader_session.h"
#include "support/sound/sound_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SoundInGame : public testing::Test, public ReaderSession {
protected:
    SoundInGame()
    {
        select(1300);
        // This has to be set before init opens the audio device. With the null driver the tests
        // need no sound hardware.
        setenv("ALSOFT_DRIVERS", "null", 1);
        g_sounds.init();
        g_soundWorld.init();
        assets.files.add("/sounds/1300/a.ogg", encodeTone({}));
        addSoundCatalog(assets.files, R"(
            sound { id: 11 filename: "a.ogg" }
            numeric_sound_effect { id: 5 simple_sound_effect { sound_id: 11 } }
            numeric_sound_effect { id: 6 simple_sound_effect { sound_id: 11 } }
            ambience_object_stream { id: 1 counted_appearance_types: 110
                                     sound_effects { count: 1 looping_sound_id: 11 } })");
        lua.run("assert(g_sounds.loadClientFiles('/catalog/')) snapshot = g_sounds.getDebugSnapshot");
        g_map.setCentralPosition({100, 100, 7});
        // The paved square runs from 95 to 105 both ways, so the torch at x 104 stands on it.
        pave({95, 95, 7}, 11, 11);
        placeCreature(player, playerId, {100, 100, 7});
        pollSounds();
    }

    ~SoundInGame() override
    {
        g_soundWorld.terminate();
        g_sounds.terminate();
    }

    void pollSounds()
    {
        advance(100, 100);
        g_sounds.poll();
    }
};

TEST_F(SoundInGame, AmbientSoundsFollowTheMapAndThePlayer)
{
    const ItemPtr torch = put(TestItem::torch, {104, 100, 7});
    pollSounds();
    EXPECT_EQ(lua.eval("snapshot().items"), "{{audioFileId=11, distance=4, effectId=1, fileName='a.ogg', itemCount=1, "
                                            "itemId=110, position={x=104, y=100, z=7}}}");
    EXPECT_EQ(lua.eval("snapshot().sources"),
              "{{channelId=2, channelName='Ambient', combined=false, gain=0.5, kind='item-ambient', looping=true, "
              "name='/sounds/1300/a.ogg', position={x=0, y=0}, relative=true, streaming=true}}");
    EXPECT_EQ(lua.eval("snapshot().channels[2]"),
              "{activeSources=1, activity=0.5, enabled=true, gain=1, id=2, name='Ambient'}");

    // The distance drops from 4 to 3 and the activity rises from 0.5 to 0.625, which fits 1 -
    // distance / 8.
    moveCreature(player, {101, 100, 7});
    pollSounds();
    EXPECT_EQ(lua.eval("snapshot().masterActivity"), "0.625");

    g_map.removeThing(torch);
    pollSounds();
    EXPECT_EQ(lua.eval("snapshot().totalSources"), "0");

    put(TestItem::torch, {104, 100, 7});
    pollSounds();
    EXPECT_EQ(lua.eval("snapshot().totalSources"), "1");
    // No poll follows here, so cleaning the map must stop the source at once.
    g_map.cleanDynamicThings();
    EXPECT_EQ(lua.eval("snapshot().totalSources"), "0");
}

TEST_F(SoundInGame, TheServersSoundsPlayUntilTheSessionEnds)
{
    // Effect 5 comes from source 1 and effect 6 from source 3. The snapshot lists the later one
    // first, as the secondary sound.
    feed("83 104,100,7 06 8:1 16:5 07 00 8:3 16:6 00");
    // The timestamp depends on the clock, so it is dropped before the event is compared as text.
    lua.run("events = snapshot().events events[1].timestamp = nil");
    EXPECT_EQ(lua.eval("events[1], events[2].channelId"),
              "{ageMs=0, audioFileId=11, channelId=12, distance=4, fileName='a.ogg', gain=0.5, "
              "position={x=104, y=100, z=7}, secondary=true, soundEffectId=6, soundSource=3}, 3");

    g_game.cancelLogin();
    EXPECT_EQ(lua.eval("snapshot().sources, snapshot().events"), "{}, {}");
}

} // namespace
