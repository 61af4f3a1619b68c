#pragma once

#include "framework/core/lua_object.h"
#include "framework/sound/audio_object.h"

#include <string>

/// A reverb that any number of sources can send to. It adds nothing until it has a preset, and never does where the
/// device has no effects or has closed. Logic thread only.
class SoundEffect : public LuaObject {
public:
    /// Whether the library has the extended reverb, with echo, modulation and panning.
    static bool hasEaxReverb();

    explicit SoundEffect(const AudioDevicePtr& device);

    /// Sources that already send to this effect follow at once.
    void setPreset(const std::string& name);

    /// The null slot while the effect is unusable.
    uint32_t getSlotId() const { return isUsable() ? m_slot.id() : 0; }

private:
    bool isUsable() const { return m_effect && m_slot; }

    AudioObject m_slot;
    AudioObject m_effect;
};
