#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_source.h"

void bindSoundChannel(LuaInterface& lua)
{
    lua.bindClass<SoundChannel>("SoundChannel")
        .method("play", &SoundChannel::play)
        .method("stop", &SoundChannel::stop)
        .method("enqueue", &SoundChannel::enqueue)
        .method("enable", &SoundChannel::enable)
        .method("disable", &SoundChannel::disable)
        .method("setGain", &SoundChannel::setGain)
        .method("getGain", &SoundChannel::getGain)
        .method("setEnabled", &SoundChannel::setEnabled)
        .method("isEnabled", &SoundChannel::isEnabled)
        .method("getId", &SoundChannel::getId);
}
