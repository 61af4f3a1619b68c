#pragma once

#include <cstdint>
#include <memory>

class AudioDevice;
class SoundBuffer;
class SoundChannel;
class SoundEffect;
class SoundFile;
class SoundSource;
class StreamSoundSource;

using AudioDevicePtr = std::shared_ptr<AudioDevice>;
using SoundBufferPtr = std::shared_ptr<SoundBuffer>;
using SoundChannelPtr = std::shared_ptr<SoundChannel>;
using SoundEffectPtr = std::shared_ptr<SoundEffect>;
using SoundFilePtr = std::shared_ptr<SoundFile>;
using SoundSourcePtr = std::shared_ptr<SoundSource>;
using StreamSoundSourcePtr = std::shared_ptr<StreamSoundSource>;

/// The channels that have a meaning to the engine. Scripts may use any other number too.
namespace SoundChannelId {
constexpr int direct = 0; ///< Of sources that no channel started.
constexpr int music = 1;
constexpr int ambient = 2;
constexpr int effect = 3;
constexpr int ui = 10;
constexpr int secondaryEffect = 12;
} // namespace SoundChannelId

/// The category of a catalogue effect, which decides the setting that governs it.
enum class ClientSoundType : uint32_t {
    Unknown,
    SpellAttack,
    SpellHealing,
    SpellSupport,
    WeaponAttack,
    CreatureNoise,
    CreatureDeath,
    CreatureAttack,
    AmbienceStream,
    FoodAndDrink,
    ItemMovement,
    Event,
    Interface,
    WhisperWithoutOpenChat,
    ChatMessage,
    Party,
    VipList,
    RaidAnnouncement,
    ServerMessage,
    SpellGeneric,
};
