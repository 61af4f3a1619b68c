/*
 * Turns the server's messages about the player into setter calls on the local player. The version
 * and the features decide which fields are present and how wide they are, so the reads must follow
 * the order of the message even for values that are dropped. The values go through PlayerUpdate,
 * which checks the connection before it calls a setter. Some helpers update while they read and
 * others return values for later, so a logout in a script can leave a message partly applied.
 */
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/protocol/protocol_game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"
#include "framework/util/math.h"

#include <optional>

namespace {

/// Hands values to the setters of the connection's player, and drops them when there is none. Each setter may run a
/// script, so the rest of the message is given up as soon as one has logged out.
class PlayerUpdate {
public:
    explicit PlayerUpdate(const ProtocolGame& protocol) : m_protocol(protocol) {}

    // The types come from the setter alone, because type_identity_t keeps the arguments out of the
    // deduction. That lets a plain 0 be passed where the setter takes a narrower integer.
    template<class Owner, class... Values>
    void operator()(void (Owner::*setter)(Values...), std::type_identity_t<Values>... values) const
    {
        // The check comes before the setter, so a logout during one setter stops the next update.
        // After the last setter of a message nothing here checks again.
        m_protocol.stopIfDisconnected();
        if (const LocalPlayerPtr& player = m_protocol.getLocalPlayer())
            std::invoke(setter, *player, values...);
    }

private:
    const ProtocolGame& m_protocol;
};

// Gives whole units and drops the remainder: 4567 becomes 45.
uint16_t readHundredths(InputMessage& message)
{
    return message.getU16() / 100;
}

Reserve readReserve(InputMessage& message)
{
    const bool wide = hasFeature(Feature::WideHealth);
    return {readU32OrU16(message, wide), readU32OrU16(message, wide)};
}

// A field that the feature leaves out takes no bytes and counts as 0.
uint16_t readU16With(InputMessage& message, Feature feature)
{
    return hasFeature(feature) ? message.getU16() : 0;
}

void readExperienceRates(const PlayerUpdate& update, InputMessage& message)
{
    if (clientVersion() <= 1096) {
        // Up to version 1096 there is a single rate, sent as a factor: 1.5 is stored as 150 under
        // type 0.
        update(&LocalPlayer::setExperienceRate, 0, stdext::saturate_cast<uint16_t>(message.getDouble() * 100));
        return;
    }
    for (uint8_t type = 0; type <= 4; ++type) {
        // From version 1281 type 1 is not in the message, so 0, 2, 3 and 4 are read and type 1 is
        // not set.
        if (type != 1 || clientVersion() < 1281)
            update(&LocalPlayer::setExperienceRate, type, message.getU16());
    }
}

void applyMagicLevel(const PlayerUpdate& update, uint16_t level, uint16_t baseLevel, uint16_t percent)
{
    update(&LocalPlayer::setMagicLevel, level, percent);
    update(&LocalPlayer::setBaseMagicLevel, baseLevel);
}

void applySkill(const PlayerUpdate& update, uint8_t skill, uint16_t level, uint16_t baseLevel, uint16_t percent)
{
    update(&LocalPlayer::setSkill, skill, level, percent);
    update(&LocalPlayer::setBaseSkill, skill, baseLevel);
}

// Reads the level, the base level and the progress, in that order. Without base values the level
// serves as its own base. From version 1281 two bytes are skipped and the progress comes in
// hundredths; before that, a single byte holds it as it is.
void readTrainedSkill(const PlayerUpdate& update, InputMessage& message, uint8_t skill)
{
    const uint16_t level = readU16OrU8(message, hasFeature(Feature::WideSkills));
    const uint16_t baseLevel =
        hasFeature(Feature::BaseValues) ? readU16OrU8(message, hasFeature(Feature::WideBaseSkills)) : level;
    if (clientVersion() >= 1281)
        message.discard(2);
    applySkill(update, skill, level, baseLevel, clientVersion() >= 1281 ? readHundredths(message) : message.getU8());
}

/// The skills from 7 on have no progress.
void readAdditionalSkill(const PlayerUpdate& update, InputMessage& message, uint8_t skill)
{
    // Both reads move the message on, so they stand in separate statements: the order in which a
    // call's arguments are evaluated is unspecified.
    const uint16_t level = message.getU16();
    const uint16_t baseLevel = message.getU16();
    applySkill(update, skill, level, baseLevel, 0);
}

void readExtendedSkills(const PlayerUpdate& update, InputMessage& message)
{
    // From version 1332 there are four skills here, 13 to 16, and before it three.
    const uint8_t lastSkill = clientVersion() >= 1332 ? 16 : 15;
    for (uint8_t skill = 13; skill <= lastSkill; ++skill)
        readAdditionalSkill(update, message, skill);
    const uint32_t totalCapacity = message.getU32();
    message.discard(4);
    update(&LocalPlayer::setTotalCapacity, totalCapacity);
}

template<size_t Count>
std::array<double, Count> readDoubles(InputMessage& message)
{
    std::array<double, Count> values{};
    for (double& value : values)
        value = message.getDouble();
    return values;
}

AbsorbValues readAbsorbValues(InputMessage& message)
{
    AbsorbValues values;
    for (int count = message.getU8(); count > 0; --count) {
        // The element needs its own statement. An assignment evaluates its right side first, so a
        // read inside the brackets would come after the double.
        const uint8_t element = message.getU8();
        values[element] = message.getDouble();
    }
    return values;
}

void readCombatStats(const PlayerUpdate& update, InputMessage& message)
{
    // The total precedes the base capacity in the message, and both are in hundredths: 40000 gives
    // 400. The total waits in a local while the base is read and set.
    const uint32_t totalCapacity = message.getU32() / 100;
    update(&LocalPlayer::setBaseCapacity, message.getU32() / 100);
    update(&LocalPlayer::setTotalCapacity, totalCapacity);
    update(&LocalPlayer::setFlatDamageHealing, message.getU16());
    const uint16_t attack = message.getU16();
    update(&LocalPlayer::setAttackInfo, attack, message.getU8());
    const double convertedDamage = message.getDouble();
    update(&LocalPlayer::setConvertedDamage, convertedDamage, message.getU8());
    update(&LocalPlayer::setImbuements, readDoubles<5>(message));
    // The braces keep the reads in the order written: two values, a third only with the Monks
    // feature, two doubles and the last value.
    const DefenseInfo defense{.values = {message.getU16(), message.getU16(), readU16With(message, Feature::Monks)},
                              .factors = readDoubles<2>(message),
                              .lastValue = message.getU16()};
    update(&LocalPlayer::setDefenseInfo, defense);
    update(&LocalPlayer::setCombatAbsorbValues, readAbsorbValues(message));
    update(&LocalPlayer::setForgeBonuses, readDoubles<3>(message));
}

} // namespace

void parsePlayerInfo(ProtocolGame& protocol, InputMessage& message)
{
    const bool premium = readFlag(message);
    if (hasFeature(Feature::PremiumTime))
        message.discard(4);
    const uint8_t vocation = message.getU8();
    if (hasFeature(Feature::VocationExtraByte))
        message.discard(1);
    const std::vector<uint16_t> spells = readList(
        message, message.getU16(), [](InputMessage& in) { return readU16OrU8(in, hasFeature(Feature::WideSpellIds)); });
    if (clientVersion() >= 1281)
        message.discard(1);

    // All fields are read before the first setter runs, so a read that throws changes nothing on
    // the player.
    const PlayerUpdate update(protocol);
    update(&LocalPlayer::setPremium, premium);
    update(&LocalPlayer::setPlayerVocation, vocation);
    update(&LocalPlayer::setSpells, spells);
}

// Reads most of the body into locals and applies them at the end. The experience rates, the magic
// level and the store boost time are set on the way, so a later read that throws leaves those
// changed, but the health, level and mana as they were.
void parsePlayerStats(ProtocolGame& protocol, InputMessage& message)
{
    const PlayerUpdate update(protocol);
    const Reserve health = readReserve(message);
    // From version 773 the capacity is in hundredths, so 40000 gives 400; before that the number
    // is used as it is.
    const uint32_t freeCapacity =
        readU32OrU16(message, hasFeature(Feature::WideFreeCapacity)) / (clientVersion() >= 773 ? 100 : 1);
    // From version 1281 the skills message carries it; a message without it must not wipe what that one set.
    std::optional<uint32_t> totalCapacity;
    if (clientVersion() < 1281 && hasFeature(Feature::TotalCapacity))
        totalCapacity = static_cast<uint32_t>(static_cast<float>(message.getU32()) * 0.01F);
    const uint64_t experience = readU64OrU32(message, hasFeature(Feature::WideExperience));
    const uint16_t level = readU16OrU8(message, hasFeature(Feature::WideLevel));
    const uint16_t levelPercent = readU16OrU8(message, hasFeature(Feature::WideLevelPercent));
    if (hasFeature(Feature::ExperienceRates))
        readExperienceRates(update, message);
    const Reserve mana = readReserve(message);
    if (clientVersion() < 1281) {
        const uint8_t magicLevel = message.getU8();
        const uint8_t baseMagicLevel = hasFeature(Feature::BaseValues) ? message.getU8() : magicLevel;
        applyMagicLevel(update, magicLevel, baseMagicLevel, message.getU8());
    }
    const uint8_t soul = hasFeature(Feature::Soul) ? message.getU8() : 0;
    const uint16_t stamina = readU16With(message, Feature::Stamina);
    const uint16_t baseSpeed = readU16With(message, Feature::BaseValues);
    const uint16_t regenerationTime = readU16With(message, Feature::RegenerationTime);
    const uint16_t offlineTrainingTime = readU16With(message, Feature::OfflineTrainingTime);
    if (clientVersion() >= 1097) {
        update(&LocalPlayer::setStoreExpBoostTime, message.getU16());
        message.discard(1);
    }
    // Before version 1281 an empty reserve is still passed to the setter below, instead of the
    // call being left out.
    const Reserve manaShield = clientVersion() >= 1281 ? readReserve(message) : Reserve{};

    update(&LocalPlayer::setHealth, health.value, health.maximum);
    update(&LocalPlayer::setFreeCapacity, freeCapacity);
    if (totalCapacity)
        update(&LocalPlayer::setTotalCapacity, *totalCapacity);
    update(&LocalPlayer::setExperience, experience);
    update(&LocalPlayer::setLevel, level, levelPercent);
    update(&LocalPlayer::setMana, mana.value, mana.maximum);
    update(&LocalPlayer::setManaShield, manaShield.value, manaShield.maximum);
    update(&LocalPlayer::setStamina, stamina);
    update(&LocalPlayer::setSoul, soul);
    update(&LocalPlayer::setBaseSpeed, baseSpeed);
    update(&LocalPlayer::setRegenerationTime, regenerationTime);
    update(&LocalPlayer::setOfflineTrainingTime, offlineTrainingTime);
}

void parsePlayerSkills(ProtocolGame& protocol, InputMessage& message)
{
    const PlayerUpdate update(protocol);
    if (clientVersion() >= 1281) {
        const uint16_t magicLevel = message.getU16();
        const uint16_t baseMagicLevel = message.getU16();
        message.discard(2);
        applyMagicLevel(update, magicLevel, baseMagicLevel, readHundredths(message));
    }
    for (uint8_t skill = 0; skill <= 6; ++skill)
        readTrainedSkill(update, message, skill);
    if (hasFeature(Feature::AdditionalSkills)) {
        for (uint8_t skill = 7; skill <= 12; ++skill) {
            // Skills 10 and 12 are in the message only with the full set. Without it 7, 8, 9 and
            // 11 are read, and no setter is called for the other two.
            if ((skill != 10 && skill != 12) || hasFeature(Feature::FullAdditionalSkills))
                readAdditionalSkill(update, message, skill);
        }
    }
    if (hasFeature(Feature::SkillsExtraByte))
        message.discard(1);
    if (hasFeature(Feature::ExtendedSkills))
        readExtendedSkills(update, message);
    if (hasFeature(Feature::CombatStats))
        readCombatStats(update, message);
}

void parsePlayerState(ProtocolGame& protocol, InputMessage& message)
{
    // Four widths are possible: 8 or 16 bits before version 1281, depending on the feature, 32
    // bits from 1281 and 64 bits from 1405.
    const uint64_t states = clientVersion() >= 1281 ? readU64OrU32(message, clientVersion() >= 1405)
                                                    : readU16OrU8(message, hasFeature(Feature::WidePlayerStates));
    if (clientVersion() >= 1281 && hasFeature(Feature::PlayerStatesExtraByte))
        message.discard(1);
    PlayerUpdate{protocol}(&LocalPlayer::setStates, states);
}

void parseBlessings(ProtocolGame& protocol, InputMessage& message)
{
    const uint16_t blessings = message.getU16();
    const uint8_t state = clientVersion() >= 1200 ? message.getU8() : 0;
    PlayerUpdate{protocol}(&LocalPlayer::setBlessings, blessings, state);
}

void parseResourceBalance(ProtocolGame& protocol, InputMessage& message)
{
    const uint8_t type = message.getU8();
    // Types 30 to 33, 86 and 87 carry 32 bits and the others 64. A wrong width would shift
    // whatever is read next by four bytes.
    const bool narrow = (type >= 30 && type <= 33) || type == 86 || type == 87;
    PlayerUpdate{protocol}(&LocalPlayer::setResourceBalance, type, readU64OrU32(message, !narrow));
}

void parseSupplyStashAvailable(ProtocolGame& protocol, InputMessage& message)
{
    PlayerUpdate{protocol}(&LocalPlayer::setSupplyStashAvailable, readFlag(message));
    if (protocolVersion() >= 1220)
        message.discard(1);
}

void parseCancelWalk(ProtocolGame& protocol, InputMessage& message)
{
    PlayerUpdate{protocol}(&LocalPlayer::cancelWalk, static_cast<Qvn::Direction>(message.getU8()));
}

void parseWalkWait(ProtocolGame& protocol, InputMessage& message)
{
    PlayerUpdate{protocol}(&LocalPlayer::lockWalk, message.getU16());
}

void skipOpcode9E(InputMessage& message)
{
    // The first byte tells how many follow it: a 3 skips three more. Versions up to 1096 end with
    // one extra byte.
    message.discard(message.getU8());
    if (clientVersion() <= 1096)
        message.discard(1);
}
