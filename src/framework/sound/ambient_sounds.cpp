/*
 * Tracks the sounding items around the listener and keeps one looping voice per audible stream.
 * Scans record in m_tiles which streams count the items of a tile, countItems condenses that into
 * one state per stream, and updateVoices starts, adjusts or stops the voices to match. Small
 * changes are applied piecemeal, as a step or as dirty tiles, while anything larger sets a flag
 * that poll turns into a full rebuild. The scans append to m_tiles, so a tile has to be absent
 * from it before it is scanned.
 */
#include "framework/sound/ambient_sounds.h"

#include "framework/sound/sound_catalog.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

/// A bank may name any distance, but the map never knows tiles this far away.
constexpr uint32_t maxScanRange = 255;
// A diagonal step measures about 1.41 in a straight line and a jump of two tiles 2, so this limit
// parts steps from jumps.
constexpr double longestStep = 1.5;
constexpr float faintestGain = 0.1F;

/// How far a circle reaches up and down in the column `dx` from its centre; -1 where it misses the column.
int reachInColumn(int radius, int dx)
{
    // Rounded down to whole tiles: radius 5 reaches 4 tiles at `dx` 3, and also at `dx` 2, where
    // the root is about 4.58.
    return std::abs(dx) > radius ? -1 : static_cast<int>(std::sqrt(radius * radius - dx * dx));
}

} // namespace

void AmbientSounds::invalidate(const SoundCell& cell)
{
    // A pending rebuild reads all tiles in range anyway, so there is no need to note single ones.
    if (hasListener() && !m_rebuildPending && m_sounds.getWorld().isMapPosition(cell))
        m_dirtyTiles.insert(cell);
}

void AmbientSounds::poll()
{
    if (m_rebuildPending) {
        rebuild();
    } else if (!m_dirtyTiles.empty()) {
        for (const SoundCell& cell : m_dirtyTiles) {
            // Erased even when out of range or on another floor. For a tile that is scanned again,
            // this keeps its old items from being counted along with the new.
            m_tiles.erase(cell);
            if (cell.z == m_listener.z && cell.distanceTo(m_listener) <= getRange())
                scanTile(cell);
        }
        m_dirtyTiles.clear();
        updateVoices();
    }
}

void AmbientSounds::onListenerMove(const SoundCell& position, const SoundCell& oldPosition)
{
    // A pending rebuild asks the world for the position itself, so moves made before it can be
    // dropped.
    if (m_rebuildPending || !m_sounds.getCatalog().hasAmbientItems())
        return;
    if (!m_sounds.getWorld().isMapPosition(position))
        reset();
    else if (!hasListener() || m_listener != oldPosition || position.z != oldPosition.z ||
             position.distanceTo(oldPosition) > longestStep)
        requestRebuild();
    else if (position != oldPosition)
        step(position);
}

void AmbientSounds::reset()
{
    stopVoices();
    m_listener = {};
    m_tiles.clear();
    m_dirtyTiles.clear();
    m_streams.clear();
    m_rebuildPending = false;
}

int AmbientSounds::getRange() const
{
    return static_cast<int>(std::clamp(m_sounds.getCatalog().getMaxAmbientDistance(),
                                       AmbienceObjectStreamInfo::defaultDistance, maxScanRange));
}

void AmbientSounds::rebuild()
{
    // Without a position this becomes the invalid cell, which hasListener reports as no listener.
    m_listener = m_sounds.getWorld().getListenerPosition().value_or(SoundCell());
    if (!hasListener() || !m_sounds.getCatalog().hasAmbientItems()) {
        reset();
        return;
    }
    m_rebuildPending = false;
    m_dirtyTiles.clear();
    // The voices are left alone here, so a stream that is still heard after the rebuild plays on
    // without a restart.
    m_tiles.clear();
    scanAround(std::nullopt);
    updateVoices();
}

void AmbientSounds::step(const SoundCell& position)
{
    const SoundCell previous = std::exchange(m_listener, position);
    const int range = getRange();
    // Drops what the step left behind; scanAround then adds only what came into range. Both use
    // the same range, so the kept tiles and the new ones make up the full circle.
    absl::erase_if(m_tiles, [&](const auto& tile) { return tile.first.distanceTo(position) > range; });
    scanAround(previous);
    updateVoices();
}

void AmbientSounds::scanAround(const std::optional<SoundCell>& known)
{
    const SoundCell centre = m_listener;
    const int range = getRange();
    const auto scanColumn = [&](int x, int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            scanTile({x, y, centre.z});
    };

    for (int x = centre.x - range; x <= centre.x + range; ++x) {
        const int reach = reachInColumn(range, x - centre.x);
        const int knownReach = known ? reachInColumn(range, x - known->x) : -1;
        const int top = centre.y - reach;
        const int bottom = centre.y + reach;
        if (known && knownReach >= 0) {
            // Scans the parts above and below the old circle. With range 5 and a step from x 0 to
            // 1 at y 0, column 1 used to reach 4 and now reaches 5, so only y -5 and y 5 are read.
            // Where the old circle covers the column, both loops are empty.
            scanColumn(x, top, std::min(bottom, known->y - knownReach - 1));
            scanColumn(x, std::max(top, known->y + knownReach + 1), bottom);
        } else {
            scanColumn(x, top, bottom);
        }
    }
}

void AmbientSounds::scanTile(const SoundCell& cell)
{
    m_itemIds.clear();
    m_sounds.getWorld().collectItemIds(cell, m_itemIds);
    for (const uint32_t itemId : m_itemIds) {
        // The entry is created only when a stream counts the item, so tiles without such items
        // take no room.
        for (const AmbienceObjectStreamInfo* stream : m_sounds.getCatalog().getStreamsCounting(itemId))
            m_tiles[cell].push_back(stream);
    }
}

void AmbientSounds::countItems()
{
    // A count of zero marks a state as stale: the first item found replaces its distance and
    // position, and a state still at zero after the walk is removed.
    for (auto& [id, state] : m_streams)
        state.count = 0;

    for (const auto& [cell, streams] : m_tiles) {
        const double distance = cell.distanceTo(m_listener);
        for (const AmbienceObjectStreamInfo* stream : streams) {
            // The scan range follows the farthest-reaching stream, so a stream with a shorter
            // reach has to be filtered here.
            if (distance > stream->maxSoundDistance)
                continue;
            // The tiles come in no order, so a tie goes to the westernmost, then the northernmost.
            StreamState& state = m_streams[stream->id];
            const SoundCell& nearest = state.nearestPosition;
            if (state.count == 0 ||
                std::tie(distance, cell.x, cell.y) < std::tie(state.nearestDistance, nearest.x, nearest.y))
                state = {stream, state.count, distance, cell};
            ++state.count;
        }
    }
    std::erase_if(m_streams, [](const auto& entry) { return entry.second.count == 0; });
}

void AmbientSounds::updateVoices()
{
    // Runs even when the channel is disabled, so that getDebugItems still has current numbers.
    countItems();
    const SoundChannelPtr channel = m_sounds.getChannel(SoundChannelId::ambient);
    if (!channel->isEnabled() || !m_sounds.getWorld().getListenerPosition()) {
        stopVoices();
        return;
    }

    // A new stream gets a voice without a source. The loop below either gives it one or erases it,
    // so outside this method each voice has a source, which stopVoices relies on.
    for (const auto& [id, state] : m_streams)
        m_voices.try_emplace(id);
    for (auto entry = m_voices.begin(); entry != m_voices.end();) {
        auto& [id, voice] = *entry;
        const auto state = m_streams.find(id);
        if (state != m_streams.end() && updateVoice(voice, state->second, channel->getGain())) {
            ++entry;
            continue;
        }
        if (voice.source)
            voice.source->stop();
        entry = m_voices.erase(entry);
    }
}

bool AmbientSounds::updateVoice(Voice& voice, const StreamState& state, float channelGain)
{
    const auto maxDistance = static_cast<float>(state.stream->maxSoundDistance);
    // With a maximum distance of 10, an item at 3 gives 0.7 and one at 10 gives 0.1 instead of
    // silence, both before the channel's gain is applied.
    const float gain =
        std::max(1 - static_cast<float>(state.nearestDistance) / maxDistance, faintestGain) * channelGain;
    const uint32_t soundId = state.stream->getLoopingSoundId(state.count);

    // The same sound plays on with a new gain. A restart happens only when the item count selects
    // another sound or the source has stopped.
    if (voice.source && voice.loopingSoundId == soundId && voice.source->isPlaying()) {
        voice.source->setGain(gain);
    } else {
        const std::string name = m_sounds.getAudioFileNameById(soundId);
        if (soundId == 0 || name.empty())
            return false;
        if (voice.source)
            voice.source->stop();
        voice = {soundId, m_sounds.startSource(m_sounds.getClientSoundPath(name), 0, gain, 1, SoundChannelId::ambient)};
        if (!voice.source)
            return false;
        voice.source->setLooping(true);
    }

    // The side is a whole number, so only an item at the full distance leaves the centre.
    const int dx = state.nearestPosition.x - m_listener.x;
    // The cast cuts towards zero: with a maximum distance of 8, a `dx` of 7 gives 0 and one of -8
    // gives -1.
    voice.source->setPosition({static_cast<int>(static_cast<float>(dx) / maxDistance), 0});
    return true;
}

void AmbientSounds::stopVoices()
{
    for (const auto& [id, voice] : m_voices)
        voice.source->stop();
    m_voices.clear();
}

bool AmbientSounds::owns(const SoundSource& source) const
{
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const auto& entry) { return entry.second.source.get() == &source; });
}

std::vector<SoundDebugItem> AmbientSounds::getDebugItems() const
{
    std::vector<SoundDebugItem> items;
    for (const auto& [id, state] : m_streams) {
        const uint32_t soundId = state.stream->getLoopingSoundId(state.count);
        items.push_back({.itemId = findNearestItemId(state),
                         .effectId = id,
                         .audioFileId = soundId,
                         .itemCount = state.count,
                         .distance = static_cast<float>(state.nearestDistance),
                         .position = state.nearestPosition,
                         .fileName = soundId == 0 ? "" : m_sounds.getAudioFileNameById(soundId)});
    }
    std::stable_sort(items.begin(), items.end(), [](const SoundDebugItem& a, const SoundDebugItem& b) {
        // The counts are swapped between the sides, so at equal distance the stream with more
        // items comes first.
        return std::tie(a.distance, b.itemCount) < std::tie(b.distance, a.itemCount);
    });
    return items;
}

uint16_t AmbientSounds::findNearestItemId(const StreamState& state) const
{
    std::vector<uint32_t> itemIds;
    // Reads the tile as it is now. If the counted item has gone since, no stream matches and the
    // result is 0.
    m_sounds.getWorld().collectItemIds(state.nearestPosition, itemIds);
    for (const uint32_t itemId : itemIds) {
        const auto streams = m_sounds.getCatalog().getStreamsCounting(itemId);
        if (std::find(streams.begin(), streams.end(), state.stream) != streams.end())
            return static_cast<uint16_t>(itemId);
    }
    return 0;
}
