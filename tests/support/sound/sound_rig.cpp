/*
 * Runs g_sounds against an OpenAL loopback device, so that tests can measure what it mixes. The
 * rig hands its world and device to g_sounds; poll() moves time and the manager on, mix() renders
 * samples, and run() alternates the two and joins the parts into one Recording. The fake world
 * answers lookups and reports its own changes to g_sounds.
 */
#include "support/sound/sound_rig.h"

#include "framework/core/thread_pool.h"
#include "framework/sound/audio_device.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int pollMillis = 100;

ptrdiff_t framesIn(int millis)
{
    // Widens before it multiplies, as an int would overflow beyond about 48 seconds. The division
    // rounds down: 1 ms gives 44 frames, 100 ms gives 4410.
    return ptrdiff_t{millis} * Recording::rate / 1000;
}

} // namespace

Recording Recording::slice(int from, int to) const
{
    return {{left.begin() + framesIn(from), left.begin() + framesIn(to)},
            {right.begin() + framesIn(from), right.begin() + framesIn(to)}};
}

double Recording::levelOf(const std::vector<float>& side)
{
    double sum = 0;
    for (const float sample : side)
        sum += sample * sample;
    // Needs at least one sample, since the sum is divided by their count.
    return std::sqrt(sum / static_cast<double>(side.size()));
}

double Recording::hertz() const
{
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i)
        crossings += left[i - 1] < 0 && left[i] >= 0 ? 1 : 0;
    // 44 crossings in 4410 frames give 44 * 44100 / 4410 = 440.
    return crossings * double{rate} / static_cast<double>(left.size());
}

int Recording::audibleMillis() const
{
    int count = 0;
    // Stops at the last whole millisecond, so slice() stays within the samples. Both sides count
    // together: 0.04 on each gives about 0.057, which is audible.
    for (int start = 0; framesIn(start + 1) <= std::ssize(left); ++start)
        count += slice(start, start + 1).level() > 0.05 ? 1 : 0;
    return count;
}

void FakeSoundWorld::collectItemIds(const SoundCell& cell, std::vector<uint32_t>& ids) const
{
    ++lookups;
    if (const auto tile = m_items.find({cell.x, cell.y}); tile != m_items.end() && cell.z == home.z)
        ids.insert(ids.end(), tile->second.begin(), tile->second.end());
}

void FakeSoundWorld::put(int dx, int dy, std::vector<uint32_t> itemIds)
{
    m_items[{home.x + dx, home.y + dy}] = std::move(itemIds);
    g_sounds.invalidateAmbientPosition({home.x + dx, home.y + dy, home.z});
}

void FakeSoundWorld::move(int dx, int dy, int dz)
{
    const SoundCell from = listener.value_or(home);
    const SoundCell to(from.x + dx, from.y + dy, static_cast<uint8_t>(from.z + dz));
    // Set before g_sounds is told, so that it finds the new position if it asks during the call.
    listener = to;
    g_sounds.onPlayerPositionChange(to, from);
}

SoundRig::SoundRig()
{
    // OpenAL Soft reads this variable when it sets itself up, so it must be set before the first
    // device is opened.
    setenv("ALSOFT_DRIVERS", "null", 1);
    m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!m_device)
        throw std::runtime_error("no loopback device");
    // clang-format off
    const ALCint format[] = {ALC_FREQUENCY, Recording::rate,
                             ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                             ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
    // clang-format on
    g_sounds.setWorld(&world);
    g_sounds.init(AudioDevice::create(AudioDevice::Handle(m_device), format));
    g_sounds.enableAudio();
}

SoundRig::~SoundRig()
{
    // The world is a member and dies after this body, so g_sounds is shut down and then loses its
    // pointer to it.
    g_sounds.terminate();
    g_sounds.setWorld(nullptr);
}

void SoundRig::loadBank(const std::string& text) const
{
    addSoundCatalog(files, text);
    if (!g_sounds.loadClientFiles("/catalog/"))
        throw std::runtime_error("the sound bank did not load");
}

void SoundRig::poll()
{
    // Waits first, so that the pool's jobs are done before g_sounds is polled, however slow the
    // machine is.
    g_threadPool.wait();
    clock.advance(pollMillis);
    g_sounds.poll();
}

Recording SoundRig::mix(int millis) const
{
    // Left and right samples alternate, so 4410 frames need 8820 floats.
    std::vector<float> frames(static_cast<size_t>(2 * framesIn(millis)));
    alcRenderSamplesSOFT(m_device, frames.data(), static_cast<ALCsizei>(framesIn(millis)));
    Recording recording;
    for (size_t i = 0; i < frames.size(); i += 2) {
        recording.left.push_back(frames[i]);
        recording.right.push_back(frames[i + 1]);
    }
    return recording;
}

Recording SoundRig::run(int millis)
{
    Recording recording;
    // Whole turns only: 250 ms makes three turns and 300 ms of sound.
    for (int passed = 0; passed < millis; passed += pollMillis) {
        poll();
        const Recording part = mix(pollMillis);
        recording.left.insert(recording.left.end(), part.left.begin(), part.left.end());
        recording.right.insert(recording.right.end(), part.right.begin(), part.right.end());
    }
    return recording;
}
