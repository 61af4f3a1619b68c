/*
 * Measures streamed playback, short sounds that have ended and ambient sounds, and registers each
 * figure as a row through the constants at the end. Those constants only store functions at
 * startup; the shared rig is built when a row's function first calls rig(). Its state carries over
 * between the calls of a row, which is why addMinute leaves an existing file alone.
 */
#include "framework/sound/stream_sound_source.h"
#include "support/comparison.h"
#include "support/sound/sound_rig.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <array>

namespace {

/// The clock only moves forwards within a process, so all runs of a row share one rig.
SoundRig& rig()
{
    static SoundRig shared;
    return shared;
}

void addMinute()
{
    if (!rig().files.work.exists("minute.ogg"))
        rig().addTone("/minute.ogg", {.seconds = 60, .channels = 2});
}

/// Just less than the four buffers hold, so that the stream never runs dry.
constexpr int mixedBetweenRefills = 1700;

// One iteration plays the whole minute. Mixing is kept out of the time, which leaves play and the
// polls that refill the stream.
void refillStream(benchmark::State& state)
{
    addMinute();
    for (auto _ : state) {
        const SoundSourcePtr source = g_sounds.play("/minute");
        for (rig().poll(); source->isPlaying(); rig().poll()) {
            state.PauseTiming();
            rig().mix(mixedBetweenRefills);
            state.ResumeTiming();
        }
    }
}

// The floor for refillStream: one iteration opens and decodes the same minute and uploads it a
// fragment at a time.
void decodeBare(benchmark::State& state)
{
    addMinute();
    static std::array<char, StreamSoundSource::fragmentSize> fragment;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    for (auto _ : state) {
        OggVorbis_File decoder;
        ov_fopen(rig().files.work.path("minute.ogg").c_str(), &decoder);
        // Starting at 1 lets both loops begin. At the end of the file ov_read gives 0, which ends
        // the inner loop, lets the last part be uploaded and then ends the outer loop.
        for (long count = 1; count > 0;) {
            int filled = 0;
            // One ov_read may give fewer bytes than asked for, so it is repeated until the
            // fragment is full.
            while (filled < std::ssize(fragment) && count > 0) {
                count =
                    ov_read(&decoder, &fragment[filled], static_cast<int>(fragment.size()) - filled, 0, 2, 1, nullptr);
                filled += static_cast<int>(count);
            }
            alBufferData(buffer, AL_FORMAT_STEREO16, fragment.data(), filled, 44100);
        }
        ov_clear(&decoder);
    }
    alDeleteBuffers(1, &buffer);
}

double allocationsOfARefill()
{
    addMinute();
    const SoundSourcePtr source = g_sounds.play("/minute");
    rig().poll();
    rig().mix(mixedBetweenRefills);
    return static_cast<double>(bench::measureHeap([&] { source->update(); }).allocations);
}

double bytesOfAStreamBeyondItsFile()
{
    addMinute();
    const auto start = [] {
        g_sounds.play("/minute");
        rig().poll();
    };
    // A first start outside the measurement takes the allocations that are made only once.
    start();
    const auto fileSize = std::ssize(rig().files.work.read("minute.ogg"));
    return static_cast<double>(bench::measureHeap(start).keptBytes - fileSize);
}

// The measured part plays 100 * 100 = 10,000 sounds, so even one byte left by each would exceed
// the bar of 4,096.
double bytesKeptByEndedSounds()
{
    rig().addTone("/tick.ogg", {.seconds = 0.01});
    const auto playHundreds = [](int hundreds) {
        for (int round = 0; round < hundreds; ++round) {
            for (int sound = 0; sound < 100; ++sound)
                g_sounds.play("/tick");
            rig().run(200);
        }
    };
    playHundreds(1);
    return static_cast<double>(bench::measureHeap([&] { playHundreds(100); }).keptBytes);
}

/// A ground on every tile, and a score of counted items in range.
void furnishFloor()
{
    rig().addTone("/fire.ogg");
    rig().loadBank(R"(sound { id: 1 filename: "/fire.ogg" }
        ambience_object_stream { id: 1 counted_appearance_types: 500 sound_effects { count: 1 looping_sound_id: 1 } })");
    for (int x = -10; x <= 10; ++x) {
        for (int y = -10; y <= 10; ++y)
            rig().world.put(x, y, {100});
    }
    // Five columns and four rows, two tiles apart: item 7 lands at x = 7 % 5 * 2 - 4 = 0 and y = 7
    // / 5 * 2 - 3 = -1.
    for (int item = 0; item < 20; ++item)
        rig().world.put(item % 5 * 2 - 4, item / 5 * 2 - 3, {100, 500});
    rig().poll();
    rig().poll();
}

void stepAmongItems(benchmark::State& state)
{
    furnishFloor();
    // Steps away from home and back in turn, so the listener stays among the items however many
    // iterations run.
    for (auto _ : state)
        rig().world.move(rig().world.listener == FakeSoundWorld::home ? 1 : -1, 0);
}

void rebuildAmongItems(benchmark::State& state)
{
    furnishFloor();
    for (auto _ : state) {
        g_sounds.requestAmbientRebuild();
        rig().clock.advance(100);
        g_sounds.poll();
    }
}

const bench::Comparison streaming("Streaming a minute of sound against bare decoding", 1.2, refillStream, decodeBare);
const bench::Limit refill("Allocations of a stream's refill", 0, allocationsOfARefill);
const bench::Limit streamMemory("Bytes that a stream keeps beside its file and the device's buffers", 8192,
                                bytesOfAStreamBeyondItsFile);
const bench::Limit endedSounds("Bytes kept after 10,000 short sounds have ended", 4096, bytesKeptByEndedSounds);
const bench::Comparison stepping("Ambient sounds after a step against a rebuild", 0.5, stepAmongItems,
                                 rebuildAmongItems);

} // namespace
