/*
 * Takes fight modes, cooldowns, passive data and PvP counters out of server messages and passes
 * them to g_game or to listeners through fireGameEvent. A message is read front to back, so the
 * feature checks decide which fields are taken, and one byte too many or too few would shift
 * everything after it. Unjustified points and open PvP situations are read in full and then
 * compared with what g_game holds, so an unchanged value raises no event.
 */
#include "client/game/game.h"
#include "client/protocol/readers.h"
#include "client/protocol/reading.h"

void parsePlayerModes(InputMessage& message)
{
    const bool keepsFightMode = hasFeature(Feature::ModesWithoutFightMode);
    CombatModes modes;
    // With this feature the message carries no fight mode, so no byte is taken and the mode the
    // game already has goes back in unchanged.
    modes.fight = keepsFightMode ? g_game.getFightMode() : Qvn::FightModes{message.getU8()};
    modes.chase = Qvn::ChaseModes{message.getU8()};
    modes.safeFight = readFlag(message);
    // A message without a fight mode carries the PvP mode even if PvpModes is off. When neither
    // feature is on, modes.pvp keeps its default.
    if (keepsFightMode || hasFeature(Feature::PvpModes))
        modes.pvp = Qvn::PVPModes{message.getU8()};
    g_game.processPlayerModes(modes);
}

void parsePlayerCancelAttack(InputMessage& message)
{
    g_game.processAttackCancel(hasFeature(Feature::AttackSequence) ? message.getU32() : 0);
}

void parseSpellCooldown(InputMessage& message)
{
    const uint16_t spellId = readU16OrU8(message, hasFeature(Feature::WideSpellIds));
    const uint32_t millis = message.getU32();
    fireGameEvent("onSpellCooldown", spellId, millis);
}

void parseSpellGroupCooldown(InputMessage& message)
{
    const uint8_t group = message.getU8();
    const uint32_t millis = message.getU32();
    fireGameEvent("onSpellGroupCooldown", group, millis);
}

void parseMultiUseCooldown(InputMessage& message)
{
    fireGameEvent("onMultiUseCooldown", message.getU32());
}

void parsePassiveData(InputMessage& message)
{
    message.discard(1);
    const uint8_t kind = message.getU8();
    // Other kinds take nothing beyond the two bytes already read.
    if (kind == 0) {
        const uint32_t first = message.getU32();
        const uint32_t second = message.getU32();
        const bool flag = readFlag(message);
        fireGameEvent("onPassiveData", first, second, flag);
    } else if (kind == 1) {
        message.discard(2);
    }
}

void parseUnjustifiedStats(InputMessage& message)
{
    // A braced initializer is evaluated left to right, so the seven bytes are read in the order
    // written here. They are read before the checks below, as an early return must still leave the
    // message past them.
    const UnjustifiedPoints points{.killsDay = message.getU8(),
                                   .killsDayRemaining = message.getU8(),
                                   .killsWeek = message.getU8(),
                                   .killsWeekRemaining = message.getU8(),
                                   .killsMonth = message.getU8(),
                                   .killsMonthRemaining = message.getU8(),
                                   .skullTime = message.getU8()};
    if (!g_game.canPerformGameAction() || !hasFeature(Feature::UnjustifiedPoints) ||
        points == g_game.getUnjustifiedPoints())
        return;
    g_game.setUnjustifiedPoints(points);
    fireGameEvent("onUnjustifiedPointsChange", points);
}

void parsePvpSituations(InputMessage& message)
{
    const uint8_t count = message.getU8();
    if (!g_game.canPerformGameAction() || count == g_game.getOpenPvpSituations())
        return;
    g_game.setOpenPvpSituations(count);
    fireGameEvent("onOpenPvpSituationsChange", count);
}
