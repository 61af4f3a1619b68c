/*
 * Gathers the state of the sound system into a SoundDebugSnapshot and writes such records into Lua
 * tables. getDebugSnapshot lists the channels first, then the playing sources, and only then adds
 * up the activity, which needs both. The describe overloads each turn one kind of record into
 * named fields.
 */
#include "framework/sound/sound_debug.h"

#include "framework/script/lua_value.h"
#include "framework/sound/ambient_sounds.h"
#include "framework/sound/protocol_sounds.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

// The names shown for a channel and for the kind of its sources. Rows that give only a name get
// the kind "channel".
struct ChannelLabels {
    const char* name;
    const char* sourceKind = "channel";
};

/// By channel id.
constexpr std::array<ChannelLabels, 13> channelLabels{{
    {"Direct", "direct"},
    {"Music", "music"},
    {"Ambient", "ambient"},
    {"Effect", "protocol-main"},
    {"Spells"},
    {"Item"},
    {"Event"},
    {"Own"},
    {"Others"},
    {"Creature"},
    {"UI", "ui"},
    {"Bot"},
    {"Secondary", "protocol-secondary"},
}};
// Follows from the table: 13 rows make 12 the last id. A new row thereby widens the bounds checks
// and the channel list of the snapshot.
constexpr int lastNamedChannel = channelLabels.size() - 1;

ChannelLabels labelsOf(int channelId)
{
    // An id outside 0 to 12 is shown as "Direct" but with the kind "channel", whereas id 0 has the
    // kind "direct".
    return channelId >= 0 && channelId <= lastNamedChannel ? channelLabels[channelId] : ChannelLabels{"Direct"};
}

// Being ambient overrides the kind that the channel would give. A gain that is not above 0 is
// reported as 0, so the sums of activity never shrink.
SoundDebugSource inspect(const SoundSource& source, bool isAmbient)
{
    const ChannelLabels labels = labelsOf(source.getChannelId());
    return {.name = source.getName(),
            .channelName = labels.name,
            .kind = isAmbient ? "item-ambient" : labels.sourceKind,
            .channelId = source.getChannelId(),
            .gain = source.getGain() > 0 ? source.getGain() : 0,
            .position = source.getPosition(),
            .relative = source.isRelative(),
            .looping = source.isLooping(),
            .streaming = source.isStreaming()};
}

// Relies on snapshot.channels holding the ids from 1 upwards without gaps, so that id 3 is found
// at index 2.
void addUpActivity(SoundDebugSnapshot& snapshot)
{
    for (const SoundDebugSource& source : snapshot.sources) {
        // Gains of 0.7 and 0.6 give 1, not 1.3. As no gain is negative, capping at each step
        // equals capping the final sum.
        snapshot.masterActivity = std::min(snapshot.masterActivity + source.gain, 1.0F);
        // Sources on channel 0 or on an unnamed channel count towards the master activity only.
        if (source.channelId < 1 || source.channelId > lastNamedChannel)
            continue;
        SoundDebugChannel& channel = snapshot.channels[source.channelId - 1];
        ++channel.activeSources;
        channel.activity = std::min(channel.activity + source.gain, 1.0F);
    }
}

// Writes the cell as a nested table with x, y and z, in the same shape for items and events.
void describePosition(LuaRecord& table, const SoundCell& cell)
{
    table.table("position",
                [&](LuaRecord& position) { position.field("x", cell.x).field("y", cell.y).field("z", cell.z); });
}

} // namespace

SoundDebugSnapshot SoundManager::getDebugSnapshot()
{
    SoundDebugSnapshot snapshot;
    snapshot.audioEnabled = isAudioEnabled();
    snapshot.debugMode = m_debugMode;
    snapshot.masterVolume = SoundSettings::readMasterVolume();

    // Each named channel gets an entry, whether or not it exists yet. One that is not in
    // m_channels shows the defaults, gain 1 and enabled, and looking it up with find does not
    // create it.
    for (int id = 1; id <= lastNamedChannel; ++id) {
        SoundDebugChannel entry{.id = id, .name = labelsOf(id).name};
        if (const auto channel = m_channels.find(id); channel != m_channels.end()) {
            entry.gain = channel->second->getGain();
            entry.enabled = channel->second->isEnabled();
        }
        snapshot.channels.push_back(std::move(entry));
    }

    for (const SoundSourcePtr& source : m_sources) {
        // Sources that have ended may still be in the list and are left out, which also keeps them
        // out of totalSources and the activity.
        if (source->isPlaying())
            snapshot.sources.push_back(inspect(*source, m_ambientSounds->owns(*source)));
    }
    snapshot.totalSources = static_cast<int>(snapshot.sources.size());
    addUpActivity(snapshot);
    // Swapping a and b for the gain alone sorts it downwards, while channel id and name sort
    // upwards. A gain of 0.9 comes before 0.5, and of two sources at 0.5 the one on channel 1
    // comes before the one on channel 3.
    std::sort(snapshot.sources.begin(), snapshot.sources.end(), [](const auto& a, const auto& b) {
        return std::tie(b.gain, a.channelId, a.name) < std::tie(a.gain, b.channelId, b.name);
    });

    snapshot.items = m_ambientSounds->getDebugItems();
    snapshot.events = m_protocolSounds->getDebugEvents();
    return snapshot;
}

void describe(LuaRecord& table, const SoundDebugChannel& channel)
{
    table.field("id", channel.id)
        .field("name", channel.name)
        .field("gain", channel.gain)
        .field("enabled", channel.enabled)
        .field("activeSources", channel.activeSources)
        .field("activity", channel.activity);
}

void describe(LuaRecord& table, const SoundDebugSource& source)
{
    table.field("name", source.name)
        .field("channelName", source.channelName)
        .field("kind", source.kind)
        .field("channelId", source.channelId)
        .field("gain", source.gain)
        .field("position", source.position)
        .field("relative", source.relative)
        .field("looping", source.looping)
        .field("streaming", source.streaming)
        .field("combined", source.combined);
}

void describe(LuaRecord& table, const SoundDebugItem& item)
{
    table.field("itemId", item.itemId)
        .field("effectId", item.effectId)
        .field("audioFileId", item.audioFileId)
        .field("itemCount", item.itemCount)
        .field("distance", item.distance)
        .field("fileName", item.fileName);
    describePosition(table, item.position);
}

void describe(LuaRecord& table, const SoundDebugEvent& event)
{
    // The timestamp is passed as a double, which holds whole milliseconds exactly up to 2^53.
    table.field("soundEffectId", event.soundEffectId)
        .field("audioFileId", event.audioFileId)
        .field("soundSource", event.soundSource)
        .field("channelId", event.channelId)
        .field("gain", event.gain)
        .field("distance", event.distance)
        .field("timestamp", static_cast<double>(event.timestamp))
        .field("ageMs", event.ageMs)
        .field("secondary", event.secondary)
        .field("fileName", event.fileName);
    describePosition(table, event.position);
}

void describe(LuaRecord& table, const SoundDebugSnapshot& snapshot)
{
    // The field names are what scripts look up, so renaming one here changes the interface for
    // them.
    table.field("audioEnabled", snapshot.audioEnabled)
        .field("debugMode", snapshot.debugMode)
        .field("masterVolume", snapshot.masterVolume)
        .field("masterActivity", snapshot.masterActivity)
        .field("totalSources", snapshot.totalSources)
        .field("channels", snapshot.channels)
        .field("sources", snapshot.sources)
        .field("items", snapshot.items)
        .field("events", snapshot.events);
}
