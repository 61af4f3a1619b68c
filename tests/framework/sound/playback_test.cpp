/*
 * Tests playback itself: whole and streamed files, loops, gains, fades, playlists, reverb, damaged
 * files, and the loss or change of the device. Tests start sources directly or through Lua, then
 * let time pass with run, which returns a recording of what was heard. Where the test needs
 * control over refilling, poll and mix are called separately, since mix alone renders without
 * feeding the streams. Levels are compared with a reference taken at gain 1, as the absolute level
 * depends on the tone and the mixer. The last test runs in a process of its own that has no sound
 * device.
 */
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_debug.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_file.h"
#include "framework/sound/sound_source.h"
#include "support/script/script_engine.h"
#include "support/sound/sound_rig.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Texts = std::vector<std::string>;

class Playback : public testing::Test, public SoundRig {
protected:
    /// Adds "/tone.ogg", and gives the level at which it is heard at gain 1.
    double addLongTone()
    {
        // The tone is long enough to outlast the recordings made of it, so a silent stretch can
        // only come from gain, fade or stop.
        addTone("/tone.ogg", {.seconds = 6});
        const SoundSourcePtr source = g_sounds.play("/tone");
        // The first 100 ms are left out so that the onset does not lower the reference level.
        // After the stop another 100 ms pass, so that nothing of this tone reaches the caller's
        // own recording.
        const double level = run(300).slice(100, 300).level();
        source->stop();
        run(100);
        return level;
    }

    ScriptEngine lua;
};

TEST_F(Playback, FilesPlayWholeAndAtTheirPitch)
{
    struct Case {
        Tone tone;
        float pitch;
        bool streams;
    };
    // The third and fourth case lie on both sides of the limit: 50,000 samples play from one
    // buffer, and one more makes the file a stream, even after a preload.
    const Case cases[] = {
        {{.seconds = 0.5}, 0, false},
        {{.seconds = 1, .hertz = 1000, .rate = 22050, .channels = 2}, 2, false},
        {{.seconds = 50'000.0 / 44100}, 1, false},
        {{.seconds = 50'001.0 / 44100}, 1, true},
        {{.seconds = 4 * 25'600.0 / 44100, .channels = 2}, 1, true}, // Ends exactly with the fourth buffer.
        {{.seconds = 5, .hertz = 880, .channels = 2}, 0, true},
    };
    for (int index = 0; const auto& [tone, pitch, streams] : cases) {
        const std::string file = fmt::format("/{}.ogg", index++);
        SCOPED_TRACE(file);
        addTone(file, tone);
        g_sounds.preload(file);
        const SoundSourcePtr source = g_sounds.play(file, 0, 0, pitch);
        EXPECT_EQ(source->isStreaming(), streams);

        // A pitch of 0 plays like 1. At pitch 2 the tone of 1 s and 1000 Hz takes 500 ms and
        // sounds at 2000 Hz.
        const double speed = std::max(pitch, 1.0F);
        const auto millis = static_cast<int>(1000 * tone.seconds / speed);
        // The extra 300 ms let the end of the sound be seen, so that a tone that is too long fails
        // as well.
        const Recording heard = run(millis + 300);
        EXPECT_NEAR(heard.audibleMillis(), millis, 3);
        EXPECT_NEAR(heard.slice(0, millis).hertz(), tone.hertz * speed, 5);
        EXPECT_FALSE(source->isPlaying());
        // Only the test still holds the source, so the manager has let go of it after it finished.
        EXPECT_EQ(source.use_count(), 1);
    }
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(Playback, ALoopHasNoGap)
{
    // Each length holds whole periods of 440 Hz: 11, 220 and 660. The wave therefore joins
    // smoothly at the seam, and a pitch or duration that is off points to the looping. The
    // shortest tone has to repeat 200 times.
    for (const double seconds : {0.025, 0.5, 1.5}) {
        addTone("/loop.ogg", {.seconds = seconds, .channels = 2});
        const SoundSourcePtr source = g_sounds.play("/loop");
        source->setLooping(true);
        const Recording heard = run(5000);
        EXPECT_EQ(heard.audibleMillis(), 5000) << seconds;
        EXPECT_NEAR(heard.hertz(), 440, 1) << seconds;
        source->stop();
    }
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(Playback, AStreamThatRanDryGoesOnWithoutLosingAnything)
{
    addTone("/long.ogg", {.seconds = 5, .channels = 2});
    const SoundSourcePtr source = g_sounds.play("/long");
    // One poll fills the buffers, and 3000 ms are then mixed without a refill, so the stream runs
    // dry. What was heard before and after the gap must add up to the full 5000 ms, with nothing
    // skipped or repeated.
    poll();
    const int beforeUnderrun = mix(3000).audibleMillis();
    EXPECT_NEAR(beforeUnderrun + run(3000).audibleMillis(), 5000, 5);
    EXPECT_EQ(log.count("audio buffer underrun"), 1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, AStreamCanBeStartedAgainAfterItWasDropped)
{
    addTone("/long.ogg", {.seconds = 3, .channels = 2});
    const SoundSourcePtr source = g_sounds.play("/long");
    // The stop comes before the first poll. The source must stay silent and yet play from the
    // start twice afterwards.
    source->stop();
    EXPECT_EQ(run(300).level(), 0);
    for (int round = 0; round < 2; ++round) {
        source->play();
        EXPECT_NEAR(run(3300).audibleMillis(), 3000, 3);
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(Playback, GainsOfCallerAndChannelMultiply)
{
    const double full = addLongTone();
    // A gain that is not a number counts as 1. Setting a channel's gain while a source plays
    // replaces the product: after 0.5 * 0.5 the result is 0.8, not 0.4. Channel 257 shows that ids
    // are not cut to 8 bits, since stopping channel 1 leaves it playing. Channel 0 holds what
    // g_sounds.play starts, and audio that was disabled does not bring sounds back when it is
    // enabled.
    const std::pair<const char*, double> cases[] = {
        {"g_sounds.play('/tone', 0, 0.25)", 0.25},
        {"g_sounds.play('/tone', 0, 0 / 0)", 1},
        {"c:setGain(0.5) c:play('/tone')", 0.5},
        {"c:setGain(0.5) c:play('/tone', 0, 0.5)", 0.25},
        {"c:setGain(0.5) c:enqueue('/tone')", 0.5},
        {"c:setGain(0.5) c:play('/tone', 0, 0.5) c:setGain(0.8)", 0.8},
        {"c:setGain(0) c:play('/tone', 0, 1)", 0},
        {"c:setGain(0) c:enqueue('/tone')", 0},
        {"c:setGain(1) c:play('/tone', 0.2) c:setGain(0)", 0},
        {"c:setGain(1) c:play('/tone', 0.25, 0.6)", 0.6},
        {"g_sounds.getChannel(257):play('/tone') c:stop()", 1},
        {"g_sounds.getChannel(257):play('/tone') g_sounds.getChannel(257):disable()", 0},
        {"g_sounds.play('/tone') g_sounds.getChannel(0):stop()", 0},
        {"g_sounds.disableAudio() assert(not g_sounds.play('/tone')) g_sounds.enableAudio()", 0},
    };
    // The channel and its gain outlive a case, so the cases that play on it set the gain first.
    lua.run("c = g_sounds.getChannel(1)");
    for (const auto& [code, gain] : cases) {
        lua.run(code);
        // By 400 ms the fades of 0.2 and 0.25 s are over, so the settled level is measured.
        EXPECT_NEAR(run(600).slice(400, 600).level() / full, gain, 0.01) << code;
        g_sounds.stopAll();
    }
}

TEST_F(Playback, FadesAreLinearAndAFadeOutStops)
{
    const double full = addLongTone();
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    const SoundSourcePtr source = channel->play("/tone", 1, 0.8F);
    const Recording rising = run(1200);
    channel->stop(1);
    const Recording falling = run(1200);
    for (int step = 1; step <= 12; ++step) {
        // The mixer glides to a new gain, so only the end of each step is measured.
        const double passed = std::min(step / 10.0, 1.0);
        EXPECT_NEAR(rising.slice(step * 100 - 50, step * 100).level() / full, 0.8 * passed, 0.02) << step;
        EXPECT_NEAR(falling.slice(step * 100 - 50, step * 100).level() / full, 0.8 * (1 - passed), 0.02) << step;
    }
    EXPECT_FALSE(source->isPlaying());
    // After the fade-out the gain is back at 0.8, not left at 0, so the source can be played again
    // at its old volume.
    EXPECT_FLOAT_EQ(source->getGain(), 0.8F);
}

TEST_F(Playback, AFadeTakesOverFromTheRunningOne)
{
    addLongTone();
    SoundSourcePtr source = g_sounds.play("/tone", 2);
    run(1000);
    source->setFading(SoundSource::FadeOut, 2);
    run(100);
    EXPECT_NEAR(source->getGain(), 0.5 * 0.45, 1e-4);

    source = g_sounds.play("/tone");
    // A fade-out of 0 seconds is over at once, and the one of 5 seconds requested after it must
    // not keep the source alive. Its gain returns to 1 as after any finished fade-out.
    source->setFading(SoundSource::FadeOut, 0);
    source->setFading(SoundSource::FadeOut, 5);
    run(100);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->getGain(), 1);
}

TEST_F(Playback, APlaylistRepeatsItsOrderAndOutlivesDisabling)
{
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    const Texts names{"/a.ogg", "/b.ogg", "/c.ogg"};
    for (const std::string& name : names) {
        addTone(name, {.seconds = 0.05});
        g_sounds.preload(name);
        channel->enqueue(name);
    }
    Texts order;
    for (int turn = 0; turn < 6; ++turn) {
        // The poll starts the next tone, and 100 ms without a poll let its 50 ms run out, so each
        // turn sees one entry of the playlist.
        poll();
        order.push_back(g_sounds.getDebugSnapshot().sources.at(0).name);
        mix(100);
    }
    // The list is shuffled, so its first round is only known to hold the same names. The second
    // round must repeat the order of the first.
    EXPECT_TRUE(std::is_permutation(names.begin(), names.end(), order.begin()));
    EXPECT_TRUE(std::equal(order.begin(), order.begin() + 3, order.begin() + 3));

    channel->disable();
    EXPECT_EQ(channel->play("/a"), nullptr);
    EXPECT_EQ(run(300).audibleMillis(), 0);
    channel->enable();
    // Six turns are two full rounds, so the next name is the first again. The time spent disabled
    // has not moved the list on, and enabling starts it without a poll.
    EXPECT_EQ(g_sounds.getDebugSnapshot().sources.at(0).name, order[0]);
    channel->stop();
    EXPECT_EQ(run(300).audibleMillis(), 0);
}

TEST_F(Playback, ReverbLeavesATail)
{
    addTone("/beep.ogg", {.seconds = 0.2});
    // Plays the 200 ms beep and measures from 400 ms on, when only reverb can still be heard. The
    // effect is a local of the script, so the first collection takes the script's hold on it away,
    // and a tail is heard only if the source keeps it alive. Dropping the source at the end frees
    // it before the next call.
    const auto tailOf = [&](const std::string& steps) {
        lua.run("local effect = g_sounds.createSoundEffect() source = g_sounds.play('/beep') " + steps);
        g_lua.collectGarbage();
        const double level = run(600).slice(400, 600).level();
        lua.run("source = nil");
        g_lua.collectGarbage();
        return level;
    };
    EXPECT_EQ(tailOf("source:setEffect(effect)"), 0);
    EXPECT_EQ(tailOf("effect:setPreset('cave') source:setEffect(effect) source:removeEffect()"), 0);
    // The preset is chosen after the effect was attached and still has to reach the source.
    EXPECT_GT(tailOf("source:setEffect(effect) effect:setPreset('cave')"), 0.005);
    EXPECT_EQ(log.errors(), Texts{});

    // Preset names are case-sensitive: an unknown one is logged and leaves the effect without a
    // tail.
    EXPECT_EQ(tailOf("effect:setPreset('Cave') source:setEffect(effect)"), 0);
    EXPECT_EQ(log.errors(), Texts{"Failed to find preset: Cave"});
}

TEST_F(Playback, AnUnreadErrorDoesNotSpoilLaterCalls)
{
    addTone("/beep.ogg");
    const SoundSourcePtr spoiler = g_sounds.createEmptySource();
    // OpenAL rejects a negative gain and holds the error until someone asks for it. The preload
    // that follows must not take it for its own, or the beep would not be cached.
    spoiler->setGain(-1);
    g_sounds.preload("/beep");
    EXPECT_FALSE(g_sounds.play("/beep")->isStreaming());
    EXPECT_EQ(log.errors(), Texts{});
}

TEST_F(Playback, UnusableFilesAreReportedOnceAndStayStopped)
{
    files.add("/short.ogg", "Ogg");
    files.add("/hollow.ogg", "OggS" + std::string(100, 'x'));
    addTone("/surround.ogg", {.seconds = 0.1, .channels = 6});
    struct Case {
        std::string file, whenPlayed, whenPreloaded;
        bool preloadRaises;
    };
    // The last field tells how a failed preload shows itself: files that cannot be opened or
    // recognised raise a Lua error, the others are only logged. Playing never raises and gives a
    // source in all four cases.
    const Case cases[] = {
        {"/missing", "/missing.ogg", "/missing.ogg", true},
        {"/short", "unknown sound file format /short.ogg", "unknown sound file format /short.ogg", true},
        {"/hollow", "Ogg file not supported: /hollow.ogg", "Ogg file not supported: /hollow.ogg", false},
        {"/surround", "Unable to refill audio buffer for '/surround.ogg': ",
         "Unable to determine sample format for '/surround.ogg'", false},
    };
    for (const auto& [file, whenPlayed, whenPreloaded, preloadRaises] : cases) {
        SCOPED_TRACE(file);
        log.clear();
        const SoundSourcePtr source = g_sounds.play(file);
        // Looping, 300 ms of polling and a second play each give the failed source a chance to try
        // again, yet only one error may be logged.
        source->setLooping(true);
        run(300);
        source->play();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(log.errors().size(), 1U);
        EXPECT_EQ(log.count(whenPlayed), 1);

        log.clear();
        const std::string error = lua.errorOf("g_sounds.preload('" + file + "')");
        EXPECT_EQ(!error.empty(), preloadRaises);
        EXPECT_TRUE(preloadRaises ? error.find(whenPreloaded) != std::string::npos : log.contains(whenPreloaded));
    }
}

TEST_F(Playback, ALoopOfNothingStops)
{
    addTone("/empty.ogg", {.seconds = 0});
    const SoundSourcePtr source = g_sounds.play("/empty");
    // Rewinding an empty file never yields a sample, so a looping source has to stop instead of
    // trying for ever.
    source->setLooping(true);
    run(300);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Playback, AFileCutAtAnyByteGivesWhatItHoldsOrIsRefused)
{
    const std::string whole = encodeTone({.seconds = 3, .rate = 8000});
    // Returns the samples that the first length bytes decode to, or nothing when the file is
    // refused. The buffer is larger than the 3 * 8000 * 2 = 48,000 bytes of the whole tone, so one
    // read can take it all.
    const auto decode = [&](size_t length) {
        files.add("/cut.ogg", whole.substr(0, length));
        std::string samples(50'000, '\0');
        const SoundFilePtr file = SoundFile::loadSoundFile("/cut.ogg");
        samples.resize(file ? file->read(samples) : 0);
        return samples;
    };
    const std::string allSamples = decode(whole.size());
    ASSERT_EQ(allSamples.size(), 48'000U);
    // Starts at 4 bytes, the length of the "OggS" mark. A refused file gives an empty string,
    // which any text starts with, so refusal passes, while wrong or extra samples do not.
    for (size_t length = 4; length < whole.size(); ++length)
        ASSERT_TRUE(allSamples.starts_with(decode(length))) << length;
}

TEST_F(Playback, WithoutAFreeSourceNothingPlaysUntilOneIsLetGo)
{
    addTone("/beep.ogg");
    std::vector<SoundSourcePtr> held;
    // Takes sources until none is left. Holding them matters, since a dropped source would become
    // free again, as pop_back shows below.
    while (const SoundSourcePtr source = g_sounds.createEmptySource())
        held.push_back(source);
    EXPECT_EQ(g_sounds.play("/beep"), nullptr);
    EXPECT_EQ(log.errors(), Texts{"Unable to play '/beep.ogg'"});
    held.pop_back();
    EXPECT_NE(g_sounds.play("/beep"), nullptr);
}

TEST_F(Playback, SourcesThatScriptsDroppedAreCollected)
{
    addTone("/beep.ogg", {.seconds = 0.05});
    g_sounds.preload("/beep");
    // With Lua's own collector stopped, the 400 dropped sources are never released by it. The
    // number of sources is limited, so the assert holds only if the sound code has them collected
    // itself.
    lua.run("collectgarbage('stop')");
    for (int round = 0; round < 40; ++round) {
        lua.run("for i = 1, 10 do assert(g_sounds.play('/beep')) end");
        run(100);
    }
}

TEST_F(Playback, ADeviceChangeKeepsPlaylistsAndLeavesOldObjectsInert)
{
    addTone("/tone.ogg", {.seconds = 0.5});
    // A source from SoundSource.create counts as playing until it is stopped, which the test uses
    // to tell live objects from those of a closed device.
    lua.run(R"(
        old = SoundSource.create()
        effect = g_sounds.createSoundEffect()
        old:setEffect(effect)
        stream = g_sounds.play('/tone')
        g_sounds.getChannel(1):enqueue('/tone'))");
    // Asking for 'auto' while the default device is in use leaves the existing objects working.
    EXPECT_EQ(lua.eval("g_sounds.setAudioDevice('auto'), old:isPlaying()"), "true, true");

    EXPECT_EQ(lua.eval("g_sounds.setAudioDevice('nowhere'), g_sounds.getAudioDevice()"), "true, ''");
    EXPECT_TRUE(log.contains("Unable to open audio device 'nowhere', falling back to default"));
    // Calls on objects of the old device must do nothing, and must not stop the new source either.
    // The same holds when they are collected below.
    lua.run("new = SoundSource.create() old:stop() stream:play() effect:setPreset('cave')");
    EXPECT_EQ(lua.eval("old:isPlaying(), stream:isPlaying(), new:isPlaying()"), "false, false, true");
    lua.run("old, stream, effect = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(lua.eval("new:stop() return new:isPlaying()"), "false");

    // The playlist of channel 1 was queued on the old device and goes on after the change.
    poll();
    EXPECT_EQ(g_sounds.getDebugSnapshot().channels[0].activeSources, 1);
    EXPECT_EQ(log.errors(), Texts{});

    const std::string name = g_sounds.getAudioDevices().at(0);
    EXPECT_TRUE(g_sounds.setAudioDevice(name));
    EXPECT_EQ(g_sounds.getAudioDevice(), name);
}

void useEveryScriptFunctionWithoutADevice()
{
    // Has to be set before the sound library is first used, as it is not read again later.
    setenv("ALSOFT_DRIVERS", "none", 1);
    const MountedResources files;
    files.add("/beep.ogg", encodeTone({}));
    ScriptEngine lua;
    LogCapture log;

    g_sounds.init();
    lua.run("source, channel = SoundSource.create(), g_sounds.getChannel(1) g_sounds.preload('/beep') source:play()");
    EXPECT_EQ(lua.eval("g_sounds.isAudioEnabled(), channel:play('/beep'), source:isPlaying()"), "false, nil, false");
    // Scripts chain calls on what play gives, so a silent source comes back rather than nil.
    EXPECT_EQ(lua.eval("g_sounds.play('/beep'):isPlaying(), g_sounds.play('/missing', 1):isPlaying()"), "false, false");
    EXPECT_EQ(log.errors(), Texts{"Unable to open audio device"});

    lua.run(R"(
        local effect = g_sounds.createSoundEffect()
        effect:setPreset('cave')
        source:setEffect(effect)
        for _, argument in ipairs({'/beep', 1, -1e300, {x = 1, y = 2}}) do
            for _, call in pairs(g_sounds) do pcall(call, argument, argument) end
            for _, call in pairs(SoundSource) do pcall(call, source, argument, argument) end
            for _, call in pairs(SoundChannel) do pcall(call, channel, argument, argument) end
        end)");
    EXPECT_EQ(lua.eval("g_sounds.setAudioDevice('auto')"), "false");
    g_sounds.terminate();
}

TEST(NoSoundDevice, EveryScriptFunctionStaysSafe)
{
    // The sound library reads its list of drivers once a process, so only a process of its own can have none.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations that fail in the child process are not seen by the parent, so they are passed
    // on as its exit code. _Exit leaves without running the destructors of static objects.
    EXPECT_EXIT(
        {
            useEveryScriptFunctionWithoutADevice();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
