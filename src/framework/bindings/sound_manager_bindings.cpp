#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"

void bindSoundManager(LuaInterface& lua)
{
    lua.bindSingleton("g_sounds", g_sounds)
        .method<&SoundManager::preload>("preload")
        .method<&SoundManager::play>("play")
        .method<&SoundManager::getChannel>("getChannel")
        .method<&SoundManager::stopAll>("stopAll")
        .method<&SoundManager::enableAudio>("enableAudio")
        .method<&SoundManager::disableAudio>("disableAudio")
        .method<&SoundManager::setAudioEnabled>("setAudioEnabled")
        .method<&SoundManager::isAudioEnabled>("isAudioEnabled")
        .method<&SoundManager::getAudioDevices>("getAudioDevices")
        .method<&SoundManager::getAudioDevice>("getAudioDevice")
        .method<&SoundManager::setAudioDevice>("setAudioDevice")
        .method<&SoundManager::setPosition>("setPosition")
        .method<&SoundManager::createSoundEffect>("createSoundEffect")
        .method<&SoundManager::isEaxEnabled>("isEaxEnabled")
        .method<&SoundManager::loadClientFiles>("loadClientFiles")
        .method<&SoundManager::getAudioFileNameById>("getAudioFileNameById")
        .method<&SoundManager::getRandomSoundIds>("getRandomSoundIds")
        .method<&SoundManager::getSoundEffectType>("getSoundEffectType")
        .method<&SoundManager::refreshProtocolSoundSettings>("refreshProtocolSoundSettings")
        .method<&SoundManager::toggleDebugMode>("toggleDebugMode")
        .method<&SoundManager::isDebugMode>("isDebugMode");
}
