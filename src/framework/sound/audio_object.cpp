/*
 * Creates and deletes OpenAL objects of four kinds through one table of functions. The constructor
 * keeps the device only if an id was generated, and the destructor uses that link to decide
 * whether there is anything to delete.
 */
#include "framework/sound/audio_object.h"

#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"

#include <array>

namespace {

struct Lifecycle {
    void (*generate)(ALsizei, ALuint*);
    void (*destroy)(ALsizei, const ALuint*);
    const char* name;
};

const Lifecycle& lifecycleOf(AudioObject::Kind kind)
{
    // Indexed by AudioObject::Kind, so the rows must keep the order of that enum.
    static const std::array<Lifecycle, 4> lifecycles{{
        {alGenSources, alDeleteSources, "source"},
        {alGenBuffers, alDeleteBuffers, "buffer"},
        {alGenEffects, alDeleteEffects, "effect"},
        {alGenAuxiliaryEffectSlots, alDeleteAuxiliaryEffectSlots, "aux effect slot"},
    }};
    return lifecycles[static_cast<size_t>(kind)];
}

} // namespace

AudioObject::AudioObject(const AudioDevicePtr& device, Kind kind) : m_kind(kind)
{
    // A null error text means success. Otherwise m_device stays empty and the object is inert.
    if (device && !audioErrorOf([&] { lifecycleOf(kind).generate(1, &m_id); }))
        m_device = device;
}

AudioObject::~AudioObject()
{
    // After the device has closed, the id may already name an object of the next one, which must
    // not be deleted.
    if (!*this)
        return;
    const Lifecycle& lifecycle = lifecycleOf(m_kind);
    if (const char* error = audioErrorOf([&] { lifecycle.destroy(1, &m_id); }))
        g_logger.error("Error while deleting sound {}: {}", lifecycle.name, error);
}
