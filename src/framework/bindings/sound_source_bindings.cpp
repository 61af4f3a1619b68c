#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/stream_sound_source.h"

void bindSoundSource(LuaInterface& lua)
{
    lua.bindClass<SoundSource>("SoundSource")
        .function("create", [] { return g_sounds.createEmptySource(); })
        .method<&SoundSource::setName>("setName")
        .method<&SoundSource::play>("play")
        .method<&SoundSource::stop>("stop")
        .method<&SoundSource::isPlaying>("isPlaying")
        .method<&SoundSource::setGain>("setGain")
        .method<&SoundSource::setPosition>("setPosition")
        .method<&SoundSource::setVelocity>("setVelocity")
        .method<&SoundSource::setFading>("setFading")
        .method<&SoundSource::setLooping>("setLooping")
        .method<&SoundSource::setRelative>("setRelative")
        .method<&SoundSource::setReferenceDistance>("setReferenceDistance")
        .method<&SoundSource::setEffect>("setEffect")
        .method<&SoundSource::removeEffect>("removeEffect");
    lua.bindClass<CombinedSoundSource, SoundSource>("CombinedSoundSource");
    lua.bindClass<StreamSoundSource, SoundSource>("StreamSoundSource");
}
