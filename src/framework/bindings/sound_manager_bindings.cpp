#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_channel.h"
#include "framework/sound/sound_effect.h"
#include "framework/sound/sound_manager.h"
#include "framework/sound/sound_source.h"

void bindSoundManager(LuaInterface& lua)
{
    lua.bindSingleton("g_sounds", g_sounds)
        .method("preload", &SoundManager::preload)
        .method("play", &SoundManager::play)
        .method("getChannel", &SoundManager::getChannel)
        .method("stopAll", &SoundManager::stopAll)
        .method("enableAudio", &SoundManager::enableAudio)
        .method("disableAudio", &SoundManager::disableAudio)
        .method("setAudioEnabled", &SoundManager::setAudioEnabled)
        .method("isAudioEnabled", &SoundManager::isAudioEnabled)
        .method("getAudioDevices", &SoundManager::getAudioDevices)
        .method("getAudioDevice", &SoundManager::getAudioDevice)
        .method("setAudioDevice", &SoundManager::setAudioDevice)
        .method("setPosition", &SoundManager::setPosition)
        .method("createSoundEffect", &SoundManager::createSoundEffect)
        .method("isEaxEnabled", &SoundManager::isEaxEnabled)
        .method("loadClientFiles", &SoundManager::loadClientFiles)
        .method("getAudioFileNameById", &SoundManager::getAudioFileNameById)
        .method("getRandomSoundIds", &SoundManager::getRandomSoundIds)
        .method("getSoundEffectType", &SoundManager::getSoundEffectType)
        .method("refreshProtocolSoundSettings", &SoundManager::refreshProtocolSoundSettings)
        .method("toggleDebugMode", &SoundManager::toggleDebugMode)
        .method("isDebugMode", &SoundManager::isDebugMode);
}
