#pragma once

#include "framework/sound/sound_world.h"
#include "framework/util/point.h"

#include <string>
#include <vector>

class LuaRecord;

struct SoundDebugChannel {
    int id = 0;
    std::string name;
    float gain = 1;
    bool enabled = true;
    int activeSources = 0;
    float activity = 0; ///< The sum of the gains of its sources, at most 1.
};

struct SoundDebugSource {
    std::string name;
    std::string channelName;
    std::string kind;
    int channelId = 0;
    float gain = 0;
    Point position;
    bool relative = false;
    bool looping = false;
    bool streaming = false;
    bool combined = false;
};

/// An ambient stream, shown by the nearest of its items.
struct SoundDebugItem {
    uint16_t itemId = 0;
    uint32_t effectId = 0;
    uint32_t audioFileId = 0;
    uint32_t itemCount = 0;
    float distance = 0;
    SoundCell position;
    std::string fileName;
};

/// A sound that the server asked for and that was played.
struct SoundDebugEvent {
    uint16_t soundEffectId = 0;
    uint32_t audioFileId = 0;
    uint8_t soundSource = 0;
    int channelId = 0;
    float gain = 0;
    float distance = 0;
    int64_t timestamp = 0;
    uint32_t ageMs = 0;
    bool secondary = false;
    SoundCell position;
    std::string fileName;
};

/// One picture of the whole sound system, for the scripts' debugging tools.
struct SoundDebugSnapshot {
    bool audioEnabled = false;
    bool debugMode = false;
    int masterVolume = 100;
    float masterActivity = 0;
    int totalSources = 0;
    std::vector<SoundDebugChannel> channels;
    std::vector<SoundDebugSource> sources; ///< Loudest first.
    std::vector<SoundDebugItem> items;     ///< Nearest first.
    std::vector<SoundDebugEvent> events;   ///< Newest first.
};

void describe(LuaRecord& table, const SoundDebugChannel& channel);
void describe(LuaRecord& table, const SoundDebugSource& source);
void describe(LuaRecord& table, const SoundDebugItem& item);
void describe(LuaRecord& table, const SoundDebugEvent& event);
void describe(LuaRecord& table, const SoundDebugSnapshot& snapshot);
