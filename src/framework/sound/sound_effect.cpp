/*
 * Loads a named reverb preset into an OpenAL effect object and attaches that to an effect slot. A
 * single table pairs each field of the preset with its parameter in the EAX and in the standard
 * reverb, and one of two loaders walks it, depending on what the library offers. The constructor
 * passes the device on only if it has the EFX extension, and setPreset changes nothing while the
 * objects are unusable.
 */
#include "framework/sound/sound_effect.h"

#include "framework/core/logger.h"
#include "framework/sound/al_calls.h"
#include "framework/sound/audio_device.h"
#include "framework/sound/reverb_presets.h"

namespace {

struct ReverbParameter {
    // Null in the rows that use `pan`, so a reader has to test `pan` first.
    float ReverbPreset::*value;
    ALenum eax;
    ALenum standard;                         ///< AL_NONE where the standard reverb lacks it.
    float (ReverbPreset::*pan)[3] = nullptr; ///< In place of `value`, for the two directions.
};

// A row with a pan must have AL_NONE as its standard parameter, because loadStandardReverb reads
// `value` without looking at `pan`. The HF limit of the decay is missing here since it is an
// integer; both loaders set it separately.
constexpr ReverbParameter reverbParameters[] = {
    {&ReverbPreset::flDensity, AL_EAXREVERB_DENSITY, AL_REVERB_DENSITY},
    {&ReverbPreset::flDiffusion, AL_EAXREVERB_DIFFUSION, AL_REVERB_DIFFUSION},
    {&ReverbPreset::flGain, AL_EAXREVERB_GAIN, AL_REVERB_GAIN},
    {&ReverbPreset::flGainHF, AL_EAXREVERB_GAINHF, AL_REVERB_GAINHF},
    {&ReverbPreset::flGainLF, AL_EAXREVERB_GAINLF, AL_NONE},
    {&ReverbPreset::flDecayTime, AL_EAXREVERB_DECAY_TIME, AL_REVERB_DECAY_TIME},
    {&ReverbPreset::flDecayHFRatio, AL_EAXREVERB_DECAY_HFRATIO, AL_REVERB_DECAY_HFRATIO},
    {&ReverbPreset::flDecayLFRatio, AL_EAXREVERB_DECAY_LFRATIO, AL_NONE},
    {&ReverbPreset::flReflectionsGain, AL_EAXREVERB_REFLECTIONS_GAIN, AL_REVERB_REFLECTIONS_GAIN},
    {&ReverbPreset::flReflectionsDelay, AL_EAXREVERB_REFLECTIONS_DELAY, AL_REVERB_REFLECTIONS_DELAY},
    {nullptr, AL_EAXREVERB_REFLECTIONS_PAN, AL_NONE, &ReverbPreset::flReflectionsPan},
    {&ReverbPreset::flLateReverbGain, AL_EAXREVERB_LATE_REVERB_GAIN, AL_REVERB_LATE_REVERB_GAIN},
    {&ReverbPreset::flLateReverbDelay, AL_EAXREVERB_LATE_REVERB_DELAY, AL_REVERB_LATE_REVERB_DELAY},
    {nullptr, AL_EAXREVERB_LATE_REVERB_PAN, AL_NONE, &ReverbPreset::flLateReverbPan},
    {&ReverbPreset::flEchoTime, AL_EAXREVERB_ECHO_TIME, AL_NONE},
    {&ReverbPreset::flEchoDepth, AL_EAXREVERB_ECHO_DEPTH, AL_NONE},
    {&ReverbPreset::flModulationTime, AL_EAXREVERB_MODULATION_TIME, AL_NONE},
    {&ReverbPreset::flModulationDepth, AL_EAXREVERB_MODULATION_DEPTH, AL_NONE},
    {&ReverbPreset::flAirAbsorptionGainHF, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, AL_REVERB_AIR_ABSORPTION_GAINHF},
    {&ReverbPreset::flHFReference, AL_EAXREVERB_HFREFERENCE, AL_NONE},
    {&ReverbPreset::flLFReference, AL_EAXREVERB_LFREFERENCE, AL_NONE},
    {&ReverbPreset::flRoomRolloffFactor, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, AL_REVERB_ROOM_ROLLOFF_FACTOR},
};

void loadEaxReverb(ALuint effect, const ReverbPreset& preset)
{
    g_logger.debug("Using EAX Reverb");
    // The type comes first, as the parameters that follow are valid only for an effect of this
    // type.
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    for (const ReverbParameter& parameter : reverbParameters) {
        if (parameter.pan)
            alEffectfv(effect, parameter.eax, preset.*parameter.pan);
        else
            alEffectf(effect, parameter.eax, preset.*parameter.value);
    }
    alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, preset.iDecayHFLimit);
}

void loadStandardReverb(ALuint effect, const ReverbPreset& preset)
{
    g_logger.debug("Using Standard Reverb");
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    for (const ReverbParameter& parameter : reverbParameters) {
        // Density goes to AL_REVERB_DENSITY, for example, while the low-frequency gain has no
        // counterpart and is dropped.
        if (parameter.standard != AL_NONE)
            alEffectf(effect, parameter.standard, preset.*parameter.value);
    }
    alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, preset.iDecayHFLimit);
}

// Gives null for a missing device as well as for one without the extension, so both members are
// built from the same answer.
AudioDevicePtr ifItHasEffects(const AudioDevicePtr& device)
{
    return device && device->hasExtension("ALC_EXT_EFX") ? device : nullptr;
}

} // namespace

bool SoundEffect::hasEaxReverb()
{
    // OpenAL gives 0 for a name it does not know.
    return alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
}

SoundEffect::SoundEffect(const AudioDevicePtr& device)
    : m_slot(ifItHasEffects(device), AudioObject::Kind::EffectSlot),
      m_effect(ifItHasEffects(device), AudioObject::Kind::Effect)
{
    // Tells a missing extension apart from a device that has it but could not create the objects.
    if (!ifItHasEffects(device))
        g_logger.error("Unable to locate OpenAl EFX extension");
    else if (!isUsable())
        g_logger.error("Failed to generate effects or slots");
}

void SoundEffect::setPreset(const std::string& name)
{
    // The name is looked up before the objects are tested, so an unknown preset is logged even
    // where effects are unavailable.
    const ReverbPreset* preset = findReverbPreset(name);
    if (!preset) {
        g_logger.error("Failed to find preset: {}", name);
        return;
    }
    if (!isUsable())
        return;

    if (hasEaxReverb())
        loadEaxReverb(m_effect.id(), *preset);
    else
        loadStandardReverb(m_effect.id(), *preset);
    // Attaching must come last: the slot takes over the parameters as they are at this moment, and
    // later changes to the effect do not reach it until it is attached again.
    alAuxiliaryEffectSloti(m_slot.id(), AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effect.id()));
}
