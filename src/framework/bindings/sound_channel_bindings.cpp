#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_source.h"

void bindSoundChannel(LuaInterface& lua)
{
    lua.bindClass<SoundChannel>("SoundChannel")
        .method<&SoundChannel::play>("play")
        .method<&SoundChannel::stop>("stop")
        .method<&SoundChannel::enqueue>("enqueue")
        .method<&SoundChannel::enable>("enable")
        .method<&SoundChannel::disable>("disable")
        .method<&SoundChannel::setGain>("setGain")
        .method<&SoundChannel::getGain>("getGain")
        .method<&SoundChannel::setEnabled>("setEnabled")
        .method<&SoundChannel::isEnabled>("isEnabled")
        .method<&SoundChannel::getId>("getId");
}
