/*
 * Turns the cyclopedia's combat, offence, defence and miscellaneous statistics into records and
 * raises one event for each message. A WireRecord takes fields from the message and stores them
 * under the given keys, so the order of the calls is the order on the wire and must not be changed
 * for looks. Direct reads from the message are mixed in between and move the same position on.
 * Versions and features decide which fields are read, while fields tied to a version still get
 * their key, so listeners find the same keys.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/wire_record.h"

namespace {

using NumberedValues = std::vector<std::tuple<int, uint16_t>>;

/// Each value is followed by its base, which is dropped.
NumberedValues readSkillValues(InputMessage& message, const std::vector<int>& skills)
{
    NumberedValues values;
    // The skill numbers come from the caller's list and not from the message, so the length of the
    // list sets how much is read: four bytes a skill, or 16 for the numbers 7, 8, 9 and 11.
    for (const int skill : skills)
        values.emplace_back(skill, std::get<0>(readTuple<uint16_t, uint16_t>(message)));
    return values;
}

std::vector<int> additionalSkills()
{
    if (!hasFeature(Feature::AdditionalSkills))
        return {};
    // The full set adds 10 and 12. It has an effect only together with AdditionalSkills, because
    // without that the function has already returned an empty list and nothing is read.
    return hasFeature(Feature::FullAdditionalSkills) ? std::vector{7, 8, 9, 10, 11, 12} : std::vector{7, 8, 9, 11};
}

std::vector<int> extendedSkills()
{
    if (!hasFeature(Feature::ExtendedSkills))
        return {};
    // Skill 16 is read only from 1332. Asking for it earlier would take four bytes that belong to
    // the next fields.
    return clientVersion() >= 1332 ? std::vector{13, 14, 15, 16} : std::vector{13, 14, 15};
}

WireRecord readElementValue(InputMessage& message)
{
    return WireRecord(message).u8("element").decimal("value");
}

/// A version that does not carry them gives zeros and empty lists.
void readOffenceDetails(InputMessage& message, WireRecord& stats)
{
    // Both lambdas below capture this by reference, so the new value assigned further down applies
    // to their later calls too. Version 1515, for example, reads everything up to the skill lists
    // and gets zeros and an empty list for the rest.
    bool present = clientVersion() >= 1510;
    const auto decimals = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            stats.set(key, readFieldIf<double>(message, present));
    };
    const auto count = [&] { return readFieldIf<uint8_t>(message, present); };

    decimals({"damagePowerfulFoes"});
    // This list has a 16-bit count, unlike the others here, whose count is one byte.
    stats.list("damageSpecificTargets", readFieldIf<uint16_t>(message, present),
               [](InputMessage& in) { return WireRecord(in).text("name").decimal("value"); });
    stats.list("damageElements", count(), readElementValue);
    decimals({"offensiveRuneDamage", "autoAttackDamage"});
    stats.list("critDamageElements", count(), readElementValue);
    decimals({"critDamageOffensiveRunes", "critDamageAutoAttack"});
    for (const char* key : {"lifeGainHit", "manaGainHit", "lifeGainKill", "manaGainKill"})
        stats.set(key, readFieldIf<uint16_t>(message, present));
    for (const char* key : {"extraDamageSkills", "extraDamageSpells", "extraHealingSpells"})
        stats.list(key, count(),
                   [](InputMessage& in) { return WireRecord(in).u8("skillId").decimal("valueA", "valueB"); });

    present = clientVersion() >= 1521;
    decimals({"damageHighHp", "damageLowHp", "armorPenetration"});
    stats.list("elementalPierce", count(), readElementValue);
}

WireRecords readResistances(InputMessage& message)
{
    constexpr uint8_t elementKind = 4;
    WireRecords resistances;
    for (int count = message.getU8(); count > 0; --count) {
        // Only entries of kind 4 have an element and a value behind them. For other kinds just the
        // kind byte is consumed, and they add nothing to the result.
        if (message.getU8() == elementKind)
            resistances.push_back(readElementValue(message));
    }
    return resistances;
}

} // namespace

void parseCyclopediaCombatStats(InputMessage& message)
{
    // These two lists come first in the message, so they are read into locals before the record is
    // begun, although the event gets them after it.
    const NumberedValues additional = readSkillValues(message, additionalSkills());
    const NumberedValues extended = readSkillValues(message, extendedSkills());
    message.discard(6);
    // There is no count in the message for these: five values are read.
    const auto perfectShots = readList(message, 5, &InputMessage::getU16);

    WireRecord stats(message);
    stats.skip(2).u8("haveBlessings").skip(1).u16("weaponMaxHitChance");
    stats.u8("weaponElement", "weaponElementDamage", "weaponElementType").u16("armor", "defense");
    const double mitigation = message.getDouble();
    const auto reductions = readList(message, message.getU8(), readTuple<uint8_t, uint16_t>);
    const auto concoctions = readList(message, message.getU8(), readTuple<uint16_t, uint16_t>);
    fireGameEvent("onParseCyclopediaCharacterCombatStats", stats, mitigation, additional, extended, perfectShots,
                  reductions, concoctions);
}

void parseCyclopediaOffenceStats(InputMessage& message)
{
    const bool detailed = clientVersion() >= 1510;
    WireRecord stats(message);
    // The object of a chained call is evaluated before the arguments of the next one, so both
    // decimals are read before the flat value. Before 1510 the flat value is not in the message
    // and is set to zero without reading.
    stats.decimal("critChanceTotal", "critChanceEquipament")
        .set("critChanceFlat", readFieldIf<double>(message, detailed));
    stats.decimal("critChanceImbuement", "critChanceWheel", "critChanceConcoction");
    stats.decimal("critDamageTotal", "critDamageEquipament")
        .set("critDamageFlat", readFieldIf<double>(message, detailed));
    stats.decimal("critDamageImbuement", "critDamageWheel", "critDamageConcoction");
    stats.decimal("lifeLeechTotal", "lifeLeechEquipament", "lifeLeechImbuement", "lifeLeechWheel",
                  "lifeLeechEventBonus");
    stats.decimal("manaLeechTotal", "manaLeechEquipament", "manaLeechImbuement", "manaLeechWheel",
                  "manaLeechEventBonus");
    stats.decimal("onslaught", "onslaughtBase", "onslaughtBonus", "onslaughtEventBonus", "cleavePercent");
    // The length follows from the version instead of a count byte: seven values from 1510, five
    // before.
    stats.list("perfectShotDamage", detailed ? 7 : 5, &InputMessage::getU16);
    stats.u16("flatDamage", "flatDamageBase", "flatDamageWheel", "weaponAttack", "weaponFlatModifier", "weaponDamage");
    stats.u8("weaponSkillType").u16("weaponSkillLevel", "weaponSkillModifier");
    stats.u8("weaponElement").decimal("weaponElementDamage").u8("weaponElementType");
    stats.list("weaponAccuracy", message.getU8(),
               [](InputMessage& in) { return WireRecord(in).u8("range").decimal("chance"); });
    // The details end the message and have their own version checks, so this is called for old
    // versions too and still fills in their keys.
    readOffenceDetails(message, stats);
    fireGameEvent("onCyclopediaCharacterOffenceStats", stats);
}

void parseCyclopediaDefenceStats(InputMessage& message)
{
    WireRecord stats(message);
    stats.decimal("dodgeTotal", "dodgeBase", "dodgeBonus");
    // A value lies between dodgeBonus and dodgeWheel that is not passed on. It has to be read, or
    // dodgeWheel would take its place.
    message.getDouble();
    stats.decimal("dodgeWheel")
        .u32("magicShieldCapacity")
        .u16("magicShieldCapacityFlat")
        .decimal("magicShieldCapacityPercent");
    // With Monks there are two more bytes after the armor, and they are dropped.
    stats.u16("reflectPhysical", "armor").skip(hasFeature(Feature::Monks) ? 2 : 0);
    stats.u16("defense", "defenseEquipment").u8("defenseSkillType").u16("shieldingSkill", "defenseWheel");
    stats.decimal("mitigation", "mitigationBase", "mitigationEquipment", "mitigationShield", "mitigationWheel");
    stats.zero("mitigationCombatTactics").set("resistances", readResistances(message));
    fireGameEvent("onCyclopediaCharacterDefenceStats", stats);
}

void parseCyclopediaMiscStats(InputMessage& message)
{
    WireRecord stats(message);
    stats.decimal("momentumTotal", "momentumBase", "momentumBonus", "momentumWheel");
    // Here too a value is read and dropped, this time between the momentum and the dodge figures.
    message.getDouble();
    stats.decimal("dodgeTotal", "dodgeBase", "dodgeBonus", "dodgeWheel");
    stats.decimal("damageReflectionTotal", "damageReflectionBase", "damageReflectionBonus")
        .u8("haveBlesses", "totalBlesses");
    // The two lists follow each other with the same layout: a count byte, then eight bytes an
    // entry, of which the two in the middle are skipped. The order of the keys is the order in the
    // message.
    for (const char* key : {"concoctions", "activeFoods"})
        stats.list(key, message.getU8(),
                   [](InputMessage& in) { return WireRecord(in).u16("id").skip(2).u32("duration"); });
    // Three lists of one layout again, so swapping two keys would file the augments under the
    // wrong name without any read failing.
    for (const char* key : {"weaponProficiencyAugments", "wheelAugments", "equippedAugments"})
        stats.list(key, message.getU8(),
                   [](InputMessage& in) { return WireRecord(in).u16("spellId").u8("type").decimal("value"); });
    fireGameEvent("onCyclopediaCharacterMiscStats", stats);
}
