/*
 * Reads the creature records found in map and creature messages and brings the creature on the map
 * up to date. getCreature picks the path by kind: a turn record is handled on its own, while a new
 * or known one first settles which object is meant, then reads the description into a
 * CreatureState and finally applies it. Reading goes on to the end of the record even without an
 * object, because the fields after it would otherwise be misread. A few fields, such as icons and
 * paperdolls, act on the creature while they are read. findCreature and addCreatureIcon serve the
 * messages that name a creature by id.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/reading.h"
#include "client/protocol/thing_records.h"
#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "framework/core/logger.h"
#include "framework/util/exception.h"

namespace {

// isCreatureRecord tests these three as one range, so they have to stay consecutive, with the new
// record lowest and the turn record highest.
constexpr uint16_t newCreatureRecord = 0x61;
constexpr uint16_t knownCreatureRecord = 0x62;
constexpr uint16_t turnRecord = 0x63;

constexpr uint8_t playerType = 0;
constexpr uint8_t monsterType = 1;
constexpr uint8_t npcType = 2;
constexpr uint8_t ownSummonType = 3;
constexpr uint8_t otherSummonType = 4;
constexpr uint8_t lastType = 5;

// A masterId of 0 means that no master was read.
struct Allegiance {
    uint8_t type = 0;
    uint32_t masterId = 0;
};

/// What a description says about a creature, apart from the fields that take effect as they are read.
struct CreatureState {
    uint8_t healthPercent = 0;
    uint8_t direction = 0;
    Outfit outfit;
    Light light;
    uint16_t speed = 0;
    uint8_t skull = 0;
    uint8_t shield = 0;
    uint8_t emblem = 0;
    Allegiance allegiance;
    uint8_t icon = 0;
    bool passable = false;
    std::string shader;
    std::vector<uint16_t> effectIds;
};

/// Old servers tell the kinds of creatures apart by the range of the id.
uint8_t typeOfId(uint32_t id)
{
    // For example, 0x10000005 is a player, 0x40000001 a monster and 0x80000001 an NPC. Ids below
    // 0x10000000 count as NPCs too.
    if (id < 0x10000000 || id >= 0x80000000)
        return npcType;
    return id < 0x40000000 ? playerType : monsterType;
}

/// The server calls every summon the player's own; its master tells whether it is.
Allegiance readAllegiance(const ProtocolGame& protocol, InputMessage& message, uint8_t type)
{
    // Only a summon from 1281 on is followed by a master id. In other cases nothing is read and
    // the type passes through as it came.
    if (type != ownSummonType || clientVersion() < 1281)
        return {.type = type};
    const uint32_t masterId = message.getU32();
    const LocalPlayerPtr& player = protocol.getLocalPlayer();
    // If the player's id is 500, a summon with master 500 stays type 3 and one with master 501
    // becomes type 4. Without a local player it becomes type 4 as well.
    return {.type = player && player->getId() == masterId ? ownSummonType : otherSummonType, .masterId = masterId};
}

std::vector<CreatureIcon> readIcons(InputMessage& message)
{
    return readList(message, message.getU8(), [](InputMessage& in) {
        return CreatureIcon{in.getU8(), in.getU8(), in.getU16()};
    });
}

void turn(Creature& creature, uint8_t direction)
{
    // A direction out of range is ignored and the creature keeps facing the way it did.
    if (direction < Qvn::InvalidDirection)
        creature.turn(static_cast<Qvn::Direction>(direction));
}

CreaturePtr readTurn(InputMessage& message)
{
    // A missing creature is logged but does not end the function: the direction and, from 953, the
    // passable flag still have to be consumed.
    CreaturePtr creature = g_map.getCreatureById(message.getU32());
    if (!creature)
        g_logger.traceError("ProtocolGame::getCreature: invalid creature");
    const uint8_t direction = message.getU8();
    if (creature)
        turn(*creature, direction);
    if (clientVersion() >= 953) {
        const bool unpassable = readFlag(message);
        if (creature)
            creature->setPassable(!unpassable);
    }
    return creature;
}

CreaturePtr readKnownCreature(InputMessage& message)
{
    // Null is returned as it is. getCreature needs it to read the description without applying it.
    CreaturePtr creature = g_map.getCreatureById(message.getU32());
    if (!creature)
        g_logger.traceError("ProtocolGame::getCreature: server said that a creature is known, but it's not");
    return creature;
}

CreaturePtr createCreature(uint8_t type)
{
    // Types 0 to 5 are accepted. Player and NPC have classes of their own; monsters, both kinds of
    // summon and type 5 all become a Monster.
    if (type > lastType) {
        g_logger.traceError("ProtocolGame::getCreature: creature type is invalid");
        return nullptr;
    }
    CreaturePtr creature;
    if (type == playerType)
        creature = std::make_shared<Player>();
    else if (type == npcType)
        creature = std::make_shared<Npc>();
    else
        creature = std::make_shared<Monster>();
    // This runs before readNewCreature sets the id and the name, so a handler of onCreate cannot
    // rely on them.
    creature->callLuaField("onCreate");
    return creature;
}

/// Until the login message has told the player's id, its name has to do.
bool isLocalPlayer(const LocalPlayer& player, uint32_t id, uint8_t type, const std::string& name)
{
    return id == player.getId() || (type == playerType && player.getId() == 0 && name == player.getName());
}

CreaturePtr readNewCreature(const ProtocolGame& protocol, InputMessage& message)
{
    const uint32_t removeId = message.getU32();
    const uint32_t id = message.getU32();
    CreaturePtr creature;
    // Equal ids mean that the record describes anew a creature that may be on the map, so its
    // object is reused. Different ids mean that removeId gives way to the new creature and leaves
    // the map.
    if (id == removeId)
        creature = g_map.getCreatureById(id);
    else
        g_map.removeCreatureById(removeId);
    // From 910 the type is a byte of the message; before that it is derived from the id and
    // nothing is read. The type is evaluated before the call, so a master id is read after it, and
    // the name after both.
    const auto [type, masterId] =
        readAllegiance(protocol, message, clientVersion() >= 910 ? message.getU8() : typeOfId(id));
    const std::string name = formatCreatureName(message.getString());

    if (!creature) {
        const LocalPlayerPtr& player = protocol.getLocalPlayer();
        // The player's own record must lead to the existing LocalPlayer object. A fresh Player
        // would leave two objects for one character.
        creature = player && isLocalPlayer(*player, id, type, name) ? player : createCreature(type);
    }
    if (!creature)
        return nullptr;
    creature->setId(id);
    creature->setName(name);
    creature->setMasterId(masterId);
    protocol.stopIfDisconnected();
    g_map.addCreature(creature);
    return creature;
}

void readSquareMark(InputMessage& message, Creature* creature)
{
    constexpr uint8_t noMark = 0xFF;
    const uint8_t mark = message.getU8();
    // Versions before 1281 have two more bytes here. They are dropped before the null check, as
    // they are present whether or not there is a creature.
    if (clientVersion() < 1281)
        message.discard(2);
    if (creature == nullptr)
        return;
    if (mark == noMark)
        creature->hideStaticSquare();
    else
        creature->showStaticSquare(Color::from8bit(mark));
}

void readBadges(const ProtocolGame& protocol, InputMessage& message, Creature* creature, bool isNew,
                CreatureState& state)
{
    if (clientVersion() >= 1281) {
        const std::vector<CreatureIcon> icons = readIcons(message);
        if (creature != nullptr)
            creature->setIcons(icons);
    }
    state.skull = message.getU8();
    state.shield = message.getU8();
    // Only a new record carries the emblem. For a known one the 0 stays, and applyState then
    // leaves the creature's emblem as it is.
    if (hasFeature(Feature::CreatureEmblems) && isNew)
        state.emblem = message.getU8();
    if (hasFeature(Feature::CreatureTypesAndMarks))
        state.allegiance = readAllegiance(protocol, message, message.getU8());
    // Whether a vocation byte follows depends on the type read just above, so the two reads cannot
    // change places.
    if (clientVersion() >= 1281 && state.allegiance.type == playerType) {
        const uint8_t vocation = message.getU8();
        if (creature != nullptr)
            creature->setVocation(vocation);
    }
    if (hasFeature(Feature::CreatureIcons))
        state.icon = message.getU8();
    if (hasFeature(Feature::CreatureTypesAndMarks))
        readSquareMark(message, creature);
}

void readAttachments(InputMessage& message, Creature* creature, CreatureState& state)
{
    if (hasFeature(Feature::Paperdolls)) {
        for (int count = message.getU8(); count > 0; --count) {
            const PaperdollPtr paperdoll = getPaperdoll(message);
            if (creature != nullptr)
                wearPaperdoll(*creature, paperdoll);
        }
    }
    if (hasFeature(Feature::CreatureShaders))
        state.shader = message.getString();
    if (hasFeature(Feature::CreatureAttachedEffects))
        state.effectIds = readList(message, message.getU8(), &InputMessage::getU16);
}

// Reads in wire order with creature possibly null. Helpers that act on the creature at once test
// the pointer first; everything else is collected in the state, which the caller applies or drops.
CreatureState readState(const ProtocolGame& protocol, InputMessage& message, Creature* creature, bool isNew)
{
    CreatureState state;
    state.healthPercent = message.getU8();
    state.direction = message.getU8();
    state.outfit = getOutfit(message, true);
    state.light = {message.getU8(), message.getU8()};
    state.speed = message.getU16();
    readBadges(protocol, message, creature, isNew, state);
    if (clientVersion() >= 1281)
        message.discard(1);
    // Before 854 the check stops short of readFlag: no byte is taken and the creature counts as
    // not passable. From then on the flag means that it blocks, hence the negation.
    state.passable = clientVersion() >= 854 && !readFlag(message);
    readAttachments(message, creature, state);
    return state;
}

void replaceAttachedEffects(Creature& creature, const std::vector<uint16_t>& effectIds)
{
    // Clearing comes before attaching, or the effects attached below would be cleared again.
    creature.clearTemporaryAttachedEffects();
    for (const uint16_t id : effectIds) {
        // Ids without a registered effect are skipped, and so are effects the creature still has
        // after the clearing, which would otherwise be attached twice.
        if (const AttachedEffectPtr effect = g_attachedEffects.getById(id);
            effect && !creature.getAttachedEffectById(id)) {
            effect->setPermanent(false);
            creature.attachEffect(effect);
        }
    }
}

void applyState(Creature& creature, const CreatureState& state)
{
    creature.setHealthPercent(state.healthPercent);
    turn(creature, state.direction);
    creature.setOutfit(state.outfit);
    creature.setSpeed(state.speed);
    creature.setSkull(state.skull);
    creature.setShield(state.shield);
    creature.setPassable(state.passable);
    creature.setLight(state.light);
    creature.setMasterId(state.allegiance.masterId);
    creature.setShader(state.shader);
    replaceAttachedEffects(creature, state.effectIds);
    // In these three, 0 means that the record has nothing to say.
    if (state.emblem != 0)
        creature.setEmblem(state.emblem);
    // As playerType is 0 as well, a record that says player does not reach setType; the type set
    // earlier stays.
    if (state.allegiance.type != 0)
        creature.setType(state.allegiance.type);
    if (state.icon != 0)
        creature.setIcon(state.icon);
}

} // namespace

bool isCreatureRecord(uint16_t kind)
{
    return kind >= newCreatureRecord && kind <= turnRecord;
}

// The caller has already read the kind, and the message stands just behind it. Kinds outside the
// range throw before anything more is read. The result is null when the creature is not known or
// its type is invalid, so callers have to check it.
CreaturePtr getCreature(ProtocolGame& protocol, InputMessage& message, uint16_t kind)
{
    if (!isCreatureRecord(kind))
        throw stdext::exception("ProtocolGame::getCreature: invalid creature opcode");
    if (kind == turnRecord)
        return readTurn(message);

    const bool isNew = kind != knownCreatureRecord;
    CreaturePtr creature = isNew ? readNewCreature(protocol, message) : readKnownCreature(message);
    // This comes before the null check on purpose: the description follows in the message even if
    // there is no object to apply it to.
    const CreatureState state = readState(protocol, message, creature.get(), isNew);
    if (!creature)
        return nullptr;
    applyState(*creature, state);
    // The local player is marked as known only after its state has been applied. The creature is
    // not null here, so a missing local player cannot match.
    if (creature == protocol.getLocalPlayer())
        protocol.getLocalPlayer()->setKnown(true);
    return creature;
}

void addCreatureIcon(InputMessage& message, uint32_t creatureId)
{
    const std::vector<CreatureIcon> icons = readIcons(message);
    if (const CreaturePtr creature = findCreature(creatureId, "addCreatureIcon"))
        creature->setIcons(icons);
}

// The reader's name only goes into the log line. A missing creature is logged at debug level and
// comes back as null, which the caller has to test.
CreaturePtr findCreature(uint32_t id, std::string_view reader)
{
    CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature)
        g_logger.traceDebug("ProtocolGame::{}: could not get creature with id {}", reader, id);
    return creature;
}
