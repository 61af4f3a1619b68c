// What a reverb tells the library, watched at the library's border: the mixed result cannot show the order of the
// settings, which a driver may care about.
#include "framework/sound/sound_effect.h"
#include "support/sound/sound_rig.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/efx.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

/// One setting of an effect: the function's suffix ("i", "f" or "fv") and the parameter.
struct EffectCall {
    std::string function;
    ALenum parameter;

    bool operator==(const EffectCall&) const = default;
    // googletest prints the calls with this when two lists differ. The parameter is in
    // hexadecimal, as efx.h gives it, and the stream is put back to decimal for whatever is
    // printed next.
    friend std::ostream& operator<<(std::ostream& out, const EffectCall& call)
    {
        return out << "alEffect" << call.function << "(0x" << std::hex << call.parameter << std::dec << ")";
    }
};

// True only around the call under test, so that settings made while the effect is being created
// stay out of the list.
bool recording = false;
// Read by alGetEnumValue below. It holds for the whole process, so a test that sets it must put it
// back.
bool withoutEaxReverb = false;
std::vector<EffectCall> effectCalls;

// Finds the library's own function behind the replacement of the same name in this file. RTLD_NEXT
// starts the search after the object that holds this code; an ordinary lookup could find the
// replacement again, which would then call itself without end.
template<typename Function>
Function* real(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

void record(const char* function, ALenum parameter)
{
    if (recording)
        effectCalls.push_back({function, parameter});
}

} // namespace

// NOLINTBEGIN(readability-identifier-naming,readability-inconsistent-declaration-parameter-name): the library's names
extern "C" void alEffecti(ALuint effect, ALenum parameter, ALint value)
{
    // Looked up at the first call and kept for the later ones.
    static auto* const next = real<void(ALuint, ALenum, ALint)>("alEffecti");
    record("i", parameter);
    next(effect, parameter, value);
}

extern "C" void alEffectf(ALuint effect, ALenum parameter, ALfloat value)
{
    static auto* const next = real<void(ALuint, ALenum, ALfloat)>("alEffectf");
    record("f", parameter);
    next(effect, parameter, value);
}

extern "C" void alEffectfv(ALuint effect, ALenum parameter, const ALfloat* values)
{
    static auto* const next = real<void(ALuint, ALenum, const ALfloat*)>("alEffectfv");
    record("fv", parameter);
    next(effect, parameter, values);
}

/// Stands for a library that lacks the extended reverb when the test asks for one.
extern "C" ALenum alGetEnumValue(const ALchar* name)
{
    static auto* const next = real<ALenum(const ALchar*)>("alGetEnumValue");
    // Zero is the library's answer for a name it does not know. Other names go through, so this
    // can only take the extended reverb away: the test's first case needs a library that has it.
    return withoutEaxReverb && std::strcmp(name, "AL_EFFECT_EAXREVERB") == 0 ? 0 : next(name);
}
// NOLINTEND(readability-identifier-naming,readability-inconsistent-declaration-parameter-name)

namespace {

class Reverb : public testing::Test, public SoundRig {};

TEST_F(Reverb, APresetIsSetParameterByParameterInTheLibrarysOrder)
{
    struct Case {
        bool eaxReverb;
        std::vector<EffectCall> calls;
    };
    // The extended list has 24 calls and the standard one 14, without the low-frequency gain and
    // decay ratio, the two pans, echo, modulation and the two reference frequencies. The lists
    // hold parameters and no values, so a wrong value would pass here.
    const Case cases[] = {
        {true,
         {{"i", AL_EFFECT_TYPE},
          {"f", AL_EAXREVERB_DENSITY},
          {"f", AL_EAXREVERB_DIFFUSION},
          {"f", AL_EAXREVERB_GAIN},
          {"f", AL_EAXREVERB_GAINHF},
          {"f", AL_EAXREVERB_GAINLF},
          {"f", AL_EAXREVERB_DECAY_TIME},
          {"f", AL_EAXREVERB_DECAY_HFRATIO},
          {"f", AL_EAXREVERB_DECAY_LFRATIO},
          {"f", AL_EAXREVERB_REFLECTIONS_GAIN},
          {"f", AL_EAXREVERB_REFLECTIONS_DELAY},
          {"fv", AL_EAXREVERB_REFLECTIONS_PAN},
          {"f", AL_EAXREVERB_LATE_REVERB_GAIN},
          {"f", AL_EAXREVERB_LATE_REVERB_DELAY},
          {"fv", AL_EAXREVERB_LATE_REVERB_PAN},
          {"f", AL_EAXREVERB_ECHO_TIME},
          {"f", AL_EAXREVERB_ECHO_DEPTH},
          {"f", AL_EAXREVERB_MODULATION_TIME},
          {"f", AL_EAXREVERB_MODULATION_DEPTH},
          {"f", AL_EAXREVERB_AIR_ABSORPTION_GAINHF},
          {"f", AL_EAXREVERB_HFREFERENCE},
          {"f", AL_EAXREVERB_LFREFERENCE},
          {"f", AL_EAXREVERB_ROOM_ROLLOFF_FACTOR},
          {"i", AL_EAXREVERB_DECAY_HFLIMIT}}},
        {false,
         {{"i", AL_EFFECT_TYPE},
          {"f", AL_REVERB_DENSITY},
          {"f", AL_REVERB_DIFFUSION},
          {"f", AL_REVERB_GAIN},
          {"f", AL_REVERB_GAINHF},
          {"f", AL_REVERB_DECAY_TIME},
          {"f", AL_REVERB_DECAY_HFRATIO},
          {"f", AL_REVERB_REFLECTIONS_GAIN},
          {"f", AL_REVERB_REFLECTIONS_DELAY},
          {"f", AL_REVERB_LATE_REVERB_GAIN},
          {"f", AL_REVERB_LATE_REVERB_DELAY},
          {"f", AL_REVERB_AIR_ABSORPTION_GAINHF},
          {"f", AL_REVERB_ROOM_ROLLOFF_FACTOR},
          {"i", AL_REVERB_DECAY_HFLIMIT}}},
    };
    for (const auto& [eaxReverb, calls] : cases) {
        SCOPED_TRACE(eaxReverb ? "extended reverb" : "standard reverb");
        // Set before the effect is created, so that its creation and its preset get the same
        // answer about the extended reverb.
        withoutEaxReverb = !eaxReverb;
        const SoundEffectPtr effect = g_sounds.createSoundEffect();
        effectCalls.clear();
        recording = true;
        effect->setPreset("cave");
        recording = false;
        EXPECT_EQ(effectCalls, calls);
    }
    // EXPECT_EQ carries on after a mismatch, so a failed case still gets here and later tests see
    // the library as it is.
    withoutEaxReverb = false;
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
}

} // namespace
