/*
 * Decodes items, outfits and references to mapped things from a message. Which fields a record has
 * depends on the client version, the enabled features and the flags of the item's type, so a wrong
 * condition shifts every later read. getThing reads the leading id and passes it on to the
 * creature or the item reader. getItemWithId creates the item first, because its type decides what
 * readItemFields reads next. Fields without a use here are discarded, never just left out.
 */
#include "client/protocol/thing_records.h"

#include "client/assets/thing_type_manager.h"
#include "client/game/requests/request.h"
#include "client/map/map.h"
#include "client/protocol/reading.h"
#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "framework/core/logger.h"
#include "framework/util/exception.h"

namespace {

// Does nothing when no effect is registered under this id.
void attachContainerHighlight(Item& item)
{
    constexpr uint16_t highlightEffectId = 252;
    const AttachedEffectPtr effect = AttachedEffectManager::getInstance(highlightEffectId, ThingCategory::Effect);
    if (!effect)
        return;
    effect->setPermanent(true);
    effect->setOnTop(true);
    effect->setDrawOrder(DrawOrder::FIFTH);
    item.attachEffect(effect);
}

// The leading byte decides how much follows. Kinds 2 and 11 carry an ammo count; in kind 11 it
// lies between discarded bytes, so the order matters: 4 bytes, the count, then 4 more from version
// 1332, 12 in all. A kind not listed has nothing behind its byte.
void readContainerKind(InputMessage& message, Item& item)
{
    const size_t newerFields = clientVersion() >= 1332 ? 4 : 0;
    switch (message.getU8()) {
    case 1:
    case 8: message.discard(4); break;
    case 2: item.setAmmoCount(message.getU32()); break;
    case 3: message.discard(8); break;
    case 4: attachContainerHighlight(item); break;
    case 9: message.discard(4 + newerFields); break;
    case 11:
        message.discard(4);
        item.setAmmoCount(message.getU32());
        message.discard(newerFields);
        break;
    default: break;
    }
}

// The kind byte replaces the two older flags, so a record has one form or the other. In the older
// form both flags may be set, and the loot field then comes first.
void readContainerData(InputMessage& message, Item& item)
{
    if (hasFeature(Feature::ContainerKinds)) {
        readContainerKind(message, item);
        return;
    }
    // The feature must be tested before readFlag, since the flag byte is only there with the
    // feature.
    if (hasFeature(Feature::ContainerLootFlags) && readFlag(message))
        message.discard(4);
    if (hasFeature(Feature::ContainerAmmoCount) && readFlag(message))
        item.setAmmoCount(message.getU32());
}

// Each of the two leading ids decides what comes behind it. With both set the record takes 2 + 5 +
// 2 + 4 + 2 = 15 bytes; with both 0 it takes 6, or 8 with PodiumItemLook.
void skipPodiumData(InputMessage& message)
{
    if (message.getU16() != 0)
        message.discard(5);
    else if (hasFeature(Feature::PodiumItemLook))
        message.discard(2);
    if (message.getU16() != 0)
        message.discard(4);
    message.discard(2);
}

// Fluids, splashes and charges share the count field with stacks, so one of these flags is enough.
bool hasCount(const ThingType& type)
{
    return type.hasFlag(ThingFlag::Stackable) || type.hasFlag(ThingFlag::FluidContainer) ||
           type.hasFlag(ThingFlag::Splash) || type.hasFlag(ThingFlag::Chargeable);
}

bool hasDuration(const ThingType& type)
{
    return type.hasFlag(ThingFlag::ClockExpire) || type.hasFlag(ThingFlag::Expire) ||
           type.hasFlag(ThingFlag::ExpireStop);
}

// The checks run in wire order and must stay so. Type flags alone are not enough for most fields,
// as the feature must be on too.
void readItemFields(InputMessage& message, Item& item, const ThingType& type)
{
    if (clientVersion() < 1281 && hasFeature(Feature::CreatureTypesAndMarks))
        message.discard(1);
    if (hasCount(type))
        item.setCount(readU16OrU8(message, hasFeature(Feature::WideCounts)));
    if (hasFeature(Feature::ItemAnimationPhase) && type.getAnimationPhases() > 1)
        message.discard(1);
    if (type.hasFlag(ThingFlag::Container))
        readContainerData(message, item);
    if (hasFeature(Feature::ItemPodium) && type.hasFlag(ThingFlag::Podium))
        skipPodiumData(message);
    if (hasFeature(Feature::ItemTiers) && type.getClassification() != 0)
        item.setTier(message.getU8());
    if (hasFeature(Feature::ItemDuration) && hasDuration(type)) {
        item.setDurationTime(message.getU32());
        message.discard(1);
    }
    if (hasFeature(Feature::ItemCharges) && type.hasFlag(ThingFlag::WearOut)) {
        item.setCharges(message.getU32());
        message.discard(1);
    }
    if (hasFeature(Feature::DecorationKits) && type.hasFlag(ThingFlag::DecoKit))
        message.discard(2);
    if (hasFeature(Feature::ItemShaders))
        item.setShader(message.getString());
    if (hasFeature(Feature::ItemTooltips))
        item.setTooltip(message.getString());
}

// The colours are read before the look type is checked, so a bad id costs only a log line and the
// default id, and the message stays in step.
void readCreatureLook(InputMessage& message, Outfit& outfit, uint16_t lookType)
{
    outfit.category = ThingCategory::Creature;
    outfit.head = message.getU8();
    outfit.body = message.getU8();
    outfit.legs = message.getU8();
    outfit.feet = message.getU8();
    if (hasFeature(Feature::OutfitAddons))
        outfit.addons = message.getU8();
    if (g_things.isValidId(lookType, ThingCategory::Creature))
        outfit.id = lookType;
    else
        g_logger.traceError("invalid outfit looktype {}", lookType);
}

// Item id 0 stands for an invisible look, drawn with an effect in place of an item. An invalid id
// is logged and leaves auxId at its default.
void readObjectLook(InputMessage& message, Outfit& outfit)
{
    const uint16_t itemId = message.getU16();
    if (itemId == 0) {
        outfit.category = ThingCategory::Effect;
        outfit.auxId = Outfit::invisibleEffectId;
        return;
    }
    outfit.category = ThingCategory::Item;
    if (g_things.isValidId(itemId, ThingCategory::Item))
        outfit.auxId = itemId;
    else
        g_logger.traceError("invalid outfit looktypeex {}", itemId);
}

} // namespace

ThingPtr getThing(ProtocolGame& protocol, InputMessage& message)
{
    const uint16_t marker = message.getU16();
    // With id 0 there is no telling what follows, so reading cannot go on.
    if (marker == 0)
        throw stdext::exception("ProtocolGame::getThing: invalid thing id");
    if (isCreatureRecord(marker))
        return getCreature(protocol, message, marker);
    return getItemWithId(message, marker);
}

ThingPtr getMappedThing(InputMessage& message)
{
    constexpr uint16_t byCreatureId = 0xFFFF;
    // Only a peek will do: unless these two bytes are the marker, they are the start of the
    // position that getPosition reads below.
    if (message.peekU16() == byCreatureId) {
        message.discard(2);
        const uint32_t id = message.getU32();
        CreaturePtr creature = g_map.getCreatureById(id);
        if (!creature)
            g_logger.traceError("ProtocolGame::getMappedThing: no creature with id {}", id);
        return creature;
    }

    const Position position = getPosition(message);
    const uint8_t stackPos = message.getU8();
    ThingPtr thing = g_map.getThing(position, stackPos);
    if (!thing)
        g_logger.traceError("no thing at pos:{}, stackpos:{}", position, stackPos);
    return thing;
}

ItemPtr getItem(InputMessage& message)
{
    return getItemWithId(message, message.getU16());
}

ItemPtr getItemWithId(InputMessage& message, uint16_t id)
{
    ItemPtr item = Item::create(id);
    const ThingType* type = item->getThingType();
    // Must come before readItemFields, which takes the type by reference.
    if (item->getId() == 0 || type == nullptr)
        throw stdext::exception("ProtocolGame::getItem: unable to create item with invalid id {}", id);
    readItemFields(message, *item, *type);
    return item;
}

Outfit getOutfit(InputMessage& message, bool withMount)
{
    Outfit outfit;
    // Look type 0 announces an object look, which has an item id where a creature look has its
    // colours.
    if (const uint16_t lookType = readU16OrU8(message, hasFeature(Feature::WideLookTypes)); lookType != 0)
        readCreatureLook(message, outfit, lookType);
    else
        readObjectLook(message, outfit);
    if (!withMount)
        return outfit;

    if (hasFeature(Feature::Mounts)) {
        outfit.mount = message.getU16();
        // Mount colours are sent from version 1281 on, and only along with a mount.
        if (clientVersion() >= 1281 && outfit.mount != 0)
            message.discard(mountColorsSize);
    }
    readOutfitDecorations(message, outfit);
    return outfit;
}

void readOutfitDecorations(InputMessage& message, Outfit& outfit)
{
    if (!hasFeature(Feature::OutfitDecorations))
        return;
    outfit.wings = message.getU16();
    outfit.aura = message.getU16();
    outfit.effect = message.getU16();
    outfit.shader = message.getString();
}

// Works from the bare id, for callers that never build the item, such as skipOpcodeCD.
uint8_t readTier(InputMessage& message, uint16_t itemId)
{
    return readFieldIf<uint8_t>(message, isClassifiedItem(itemId));
}
