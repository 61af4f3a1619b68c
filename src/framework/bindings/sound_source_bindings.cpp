#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/stream_sound_source.h"

void bindSoundSource(LuaInterface& lua)
{
    lua.bindClass<SoundSource>("SoundSource")
        .function("create", [] { return g_sounds.createEmptySource(); })
        .method("setName", &SoundSource::setName)
        .method("play", &SoundSource::play)
        .method("stop", &SoundSource::stop)
        .method("isPlaying", &SoundSource::isPlaying)
        .method("setGain", &SoundSource::setGain)
        .method("setPosition", &SoundSource::setPosition)
        .method("setVelocity", &SoundSource::setVelocity)
        .method("setFading", &SoundSource::setFading)
        .method("setLooping", &SoundSource::setLooping)
        .method("setRelative", &SoundSource::setRelative)
        .method("setReferenceDistance", &SoundSource::setReferenceDistance)
        .method("setEffect", &SoundSource::setEffect)
        .method("removeEffect", &SoundSource::removeEffect);
    lua.bindClass<CombinedSoundSource, SoundSource>("CombinedSoundSource");
    lua.bindClass<StreamSoundSource, SoundSource>("StreamSoundSource");
}
