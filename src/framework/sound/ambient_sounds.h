#pragma once

#include "framework/sound/declarations.h"
#include "framework/sound/sound_debug.h"
#include "framework/util/flat_map.h"

#include <map>

class SoundManager;
struct AmbienceObjectStreamInfo;

/// Keeps one looping sound for each stream of the catalogue whose items lie around the listener, on its floor. The
/// number of items chooses the sound, and the nearest of them its gain and side.
///
/// It points into the catalogue, so it must be reset when that changes.
class AmbientSounds {
public:
    explicit AmbientSounds(SoundManager& sounds) : m_sounds(sounds) {}

    void requestRebuild() { m_rebuildPending = true; }
    void invalidate(const SoundCell& cell);
    /// Does the rebuild that was asked for, or else looks at the tiles that have changed.
    void poll();
    /// Follows a single step at once; any other move asks for a rebuild.
    void onListenerMove(const SoundCell& position, const SoundCell& oldPosition);
    /// Stops all sounds and forgets everything, a pending rebuild too.
    void reset();

    bool owns(const SoundSource& source) const;
    /// Nearest first.
    std::vector<SoundDebugItem> getDebugItems() const;

private:
    /// One for each item of a tile and stream that counts it, however far away the tile is.
    using TileStreams = std::vector<const AmbienceObjectStreamInfo*>;

    /// The items of one stream that are within its distance.
    struct StreamState {
        const AmbienceObjectStreamInfo* stream = nullptr;
        uint32_t count = 0;
        double nearestDistance = 0;
        SoundCell nearestPosition;
    };

    struct Voice {
        uint32_t loopingSoundId = 0;
        SoundSourcePtr source;
    };

    bool hasListener() const { return m_listener != SoundCell(); }
    int getRange() const;
    void rebuild();
    void step(const SoundCell& position);
    /// Scans the tiles in range, but for those that were in range from `known` too.
    void scanAround(const std::optional<SoundCell>& known);
    void scanTile(const SoundCell& cell);
    void countItems();

    void updateVoices();
    /// False when the stream stays silent.
    bool updateVoice(Voice& voice, const StreamState& state, float channelGain);
    void stopVoices();

    uint16_t findNearestItemId(const StreamState& state) const;

    SoundManager& m_sounds;
    SoundCell m_listener;                             ///< Where the tiles were last seen from; invalid until a rebuild.
    stdext::flat_map<SoundCell, TileStreams> m_tiles; ///< Those in range that hold counted items.
    stdext::flat_set<SoundCell> m_dirtyTiles;
    std::map<uint32_t, StreamState> m_streams;
    std::map<uint32_t, Voice> m_voices;
    std::vector<uint32_t> m_itemIds; ///< Kept between scans for its capacity.
    bool m_rebuildPending = false;
};
