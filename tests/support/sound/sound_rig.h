#pragma once

#include "framework/sound/sound_manager.h"
#include "support/core/log_capture.h"
#include "support/core/manual_clock.h"
#include "support/sound/sound_files.h"

#include <AL/alc.h>

#include <map>

/// What the mixer has put out. Times are milliseconds from its start.
struct Recording {
    static constexpr int rate = 44100;

    std::vector<float> left;
    std::vector<float> right;

    Recording slice(int from, int to) const;
    /// The root mean square of one side, and of both together.
    static double levelOf(const std::vector<float>& side);
    double level() const { return std::hypot(levelOf(left), levelOf(right)); }
    /// Counted from the rising zero crossings.
    double hertz() const;
    /// In how many of its milliseconds something is heard.
    int audibleMillis() const;
};

/// One floor of items around a listener.
class FakeSoundWorld final : public SoundWorld {
public:
    static constexpr SoundCell home{100, 100, 7};

    int getProtocolVersion() const override { return version; }
    int getClientVersion() const override { return version; }
    bool isMapPosition(const SoundCell& cell) const override { return cell.x >= 0 && cell.x < 65535; }
    std::optional<SoundCell> getListenerPosition() const override { return listener; }
    void collectItemIds(const SoundCell& cell, std::vector<uint32_t>& ids) const override;

    /// Replaces the items of a tile, given by its offset from `home`, and tells g_sounds.
    void put(int dx, int dy, std::vector<uint32_t> itemIds);
    /// Moves the listener, and tells g_sounds.
    void move(int dx, int dy, int dz = 0);

    int version = 0;
    std::optional<SoundCell> listener = home;
    mutable int lookups = 0;

private:
    std::map<std::pair<int, int>, std::vector<uint32_t>> m_items;
};

/// Runs g_sounds on a device that mixes into memory, under a clock that moves with what is mixed.
/// Any other device that is opened meanwhile is the library's silent one.
class SoundRig {
public:
    SoundRig();
    ~SoundRig();
    SoundRig(const SoundRig&) = delete;
    SoundRig& operator=(const SoundRig&) = delete;

    void addTone(const std::string& path, const Tone& tone = {}) const { files.add(path, encodeTone(tone)); }
    void loadBank(const std::string& text) const;

    /// Lets pending files load, moves the clock by 100 ms and polls. Nothing is mixed.
    void poll();
    /// Mixes without polling.
    Recording mix(int millis) const;
    /// Polls and mixes in turns of 100 ms.
    Recording run(int millis);

    ManualClock clock;
    MountedResources files;
    LogCapture log;
    FakeSoundWorld world;

private:
    ALCdevice* m_device = nullptr;
};
