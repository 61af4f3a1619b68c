/*
 * Turns effect, missile, sound and animated text messages into objects on the map or calls to the
 * sound manager. From protocol version 1203 a magic effect message is a list of tagged records for
 * one position; before that it holds a single effect id. In both forms the fields of an effect or
 * missile are read before its id is checked, so an invalid id does not disturb the reads that
 * follow.
 */
#include "client/assets/thing_type_manager.h"
#include "client/map/animated_text.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "client/things/effect.h"
#include "client/things/missile.h"
#include "framework/core/logger.h"
#include "framework/sound/sound_manager.h"

#include <algorithm>

namespace {

/// The records of an effect list. Any other value has no fields.
enum class EffectRecord : uint8_t {
    End = 0,
    FirstUnused = 1,
    SecondUnused = 2,
    Effect = 3,
    MissileOutwards = 4,
    MissileInwards = 5,
    Sound = 6,
    SecondarySound = 7,
};

// The id is an int because the caller may add 1 to it: a byte of 255 arrives as 256. An invalid id
// is logged and nothing is added.
void addEffect(int id, const Position& position, EffectSource source)
{
    if (!g_things.isValidId(id, ThingCategory::Effect)) {
        g_logger.traceError("invalid effect id {}", id);
        return;
    }
    const auto effect = std::make_shared<Effect>();
    effect->setId(static_cast<uint32_t>(id));
    effect->setSource(source);
    g_map.addThing(effect, position);
}

/// Null for an invalid id.
MissilePtr launchMissile(uint16_t id, const Position& from, const Position& to, EffectSource source)
{
    if (!g_things.isValidId(id, ThingCategory::Missile)) {
        g_logger.traceError("invalid missile id {}", id);
        return nullptr;
    }
    auto missile = std::make_shared<Missile>();
    missile->setId(id);
    missile->setSource(source);
    missile->setPath(from, to);
    return missile;
}

uint16_t readListedId(InputMessage& message)
{
    return readU16OrU8(message, hasFeature(Feature::WideEffectListIds));
}

// Without the feature no byte is sent for the source, and none may be read.
EffectSource readSource(InputMessage& message)
{
    return hasFeature(Feature::EffectSources) ? EffectSource{message.getU8()} : EffectSource::None;
}

void readListedMissile(InputMessage& message, const Position& position, bool outwards)
{
    const uint16_t id = readListedId(message);
    // The offsets are signed bytes, so 254 means -2. From a position with x 100 the other end is
    // then at x 98.
    const auto dx = static_cast<int8_t>(message.getU8());
    const auto dy = static_cast<int8_t>(message.getU8());
    const EffectSource source = readSource(message);
    const Position other = position.translated(dx, dy);
    // The direction only swaps the two ends of the path. The map gets the listed position either
    // way, even when the missile starts at the other end.
    g_map.addThing(launchMissile(id, outwards ? position : other, outwards ? other : position, source), position);
}

// Both kinds of sound share this layout, so the caller passes the member function that is to play
// it.
void readSound(InputMessage& message, const Position& position,
               void (SoundManager::*play)(uint8_t, uint16_t, const SoundCell&))
{
    const uint8_t source = message.getU8();
    const uint16_t effectId = message.getU16();
    std::invoke(play, g_sounds, source, effectId, position);
}

void readEffectList(InputMessage& message, const Position& position)
{
    // Records follow one another without a count or length until a 0 byte ends the list. Each case
    // must consume exactly its own fields, or the next byte is mistaken for a kind.
    for (EffectRecord kind{message.getU8()}; kind != EffectRecord::End; kind = EffectRecord{message.getU8()}) {
        switch (kind) {
        case EffectRecord::FirstUnused:
        case EffectRecord::SecondUnused: message.discard(1); break;
        case EffectRecord::Effect: {
            const uint16_t id = readListedId(message);
            addEffect(id, position, readSource(message));
            break;
        }
        case EffectRecord::MissileOutwards:
        case EffectRecord::MissileInwards:
            // An unknown missile drops only its own record, so that the records after it are read in step.
            readListedMissile(message, position, kind == EffectRecord::MissileOutwards);
            break;
        case EffectRecord::Sound: readSound(message, position, &SoundManager::playProtocolSoundEffect); break;
        case EffectRecord::SecondarySound:
            // The secondary sound has one extra byte ahead of the fields that it shares with the
            // plain sound.
            message.discard(1);
            readSound(message, position, &SoundManager::playProtocolSecondarySoundEffect);
            break;
        default: break;
        }
    }
}

} // namespace

void parseMagicEffect(InputMessage& message)
{
    const Position position = getPosition(message);
    // The list depends on the protocol version, whereas the shift of old ids below depends on the
    // client version. Up to client 750 a sent 0 becomes effect 1.
    if (protocolVersion() >= 1203) {
        readEffectList(message, position);
        return;
    }
    // The oldest servers count their effects from 0.
    const int id = readU16OrU8(message, hasFeature(Feature::WideEffectIds)) + (clientVersion() <= 750 ? 1 : 0);
    addEffect(id, position, EffectSource::None);
}

void parseRemoveMagicEffect(InputMessage& message)
{
    const Position position = getPosition(message);
    // The id has the width used in effect lists, which is governed by another feature than the
    // single id in parseMagicEffect.
    const uint16_t id = readListedId(message);
    if (!g_things.isValidId(id, ThingCategory::Effect)) {
        g_logger.warning("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type {}", id);
        return;
    }
    const TilePtr tile = g_map.getTile(position);
    if (!tile)
        return;
    const std::vector<EffectPtr>& effects = tile->getEffects();
    // Only the first effect with this id is removed, so a second one on the same tile stays. The
    // new pointer holds its own reference to the effect, independent of the element in the tile's
    // list.
    if (const auto found = std::ranges::find(effects, id, &Effect::getId); found != effects.end())
        g_map.removeThing(ThingPtr(*found));
}

void parseAnimatedText(InputMessage& message)
{
    const Position position = getPosition(message);
    // Read into a local because it precedes the text on the wire but follows it in the constructor
    // call.
    const uint8_t color = message.getU8();
    g_map.addAnimatedText(std::make_shared<AnimatedText>(message.getString(), color), position);
}

void parseDistanceMissile(InputMessage& message)
{
    const Position from = getPosition(message);
    const Position to = getPosition(message);
    const uint16_t id = readU16OrU8(message, hasFeature(Feature::WideMissileIds));
    g_map.addThing(launchMissile(id, from, to, EffectSource::None), from);
}

void skipOpcode85(InputMessage& message)
{
    // The values 0, 1 and 2 are followed by two more bytes, larger ones by none.
    if (message.getU8() <= 2)
        message.discard(2);
}
