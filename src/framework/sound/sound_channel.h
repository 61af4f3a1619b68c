#pragma once

#include "framework/core/lua_object.h"
#include "framework/sound/declarations.h"

#include <deque>
#include <string>

/// A numbered lane of sound with its own gain and switch, and a playlist that repeats for ever. Logic thread only.
class SoundChannel : public LuaObject {
public:
    explicit SoundChannel(int id) : m_id(id) {}

    /// Replaces the channel's current sound. Null while the channel or audio as a whole is off.
    SoundSourcePtr play(const std::string& file, float fadeTime = 0, float gain = 0, float pitch = 0);
    /// Empties the playlist. Only the current sound fades out; other sounds of the channel stop at once.
    void stop(float fadeTime = 0);
    /// Adds to the playlist and shuffles it.
    void enqueue(const std::string& file, float fadeTime = 0, float gain = 0, float pitch = 0);
    /// Starts the next entry of the playlist when the current sound is over.
    void update();

    /// Disabling stops the channel's sounds and keeps its playlist.
    void setEnabled(bool enabled);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    bool isEnabled() const { return m_enabled; }

    /// Scales the sounds that start from now on. The current sound gets this very gain.
    void setGain(float gain);
    float getGain() const { return m_gain; }
    int getId() const { return m_id; }

private:
    struct Entry {
        std::string file;
        float fadeTime;
        float gain;
        float pitch;
    };

    bool canPlay() const;
    void stopCurrentSource();

    std::deque<Entry> m_queue;
    SoundSourcePtr m_currentSource;
    int m_id;
    float m_gain = 1;
    bool m_enabled = true;
};
