/*
 * Reads one character page of the cyclopedia and passes its content to scripts through a game
 * event. The entry point at the end takes the page number and a failure flag, then picks a reader
 * from a table indexed by that number. The readers share no state except the message and its read
 * position, so each must take its fields in wire order, even those it drops. A value that decides
 * what follows is therefore read into a local first.
 */
#include "client/protocol/readers.h"

#include "client/assets/game_version.h"
#include "client/protocol/inspection_records.h"
#include "client/protocol/thing_records.h"
#include "client/protocol/wire_record.h"

namespace {

constexpr size_t skillCount = 7;

// Fires no event and only moves past the page. The strings have no fixed length, so they must be
// stepped over one by one and cannot be part of a single discard.
void skipBasicInformation(InputMessage& message)
{
    readTuple<std::string, std::string, uint16_t>(message);
    getOutfit(message, false);
    message.discard(hasFeature(Feature::FourthCoinBalance) ? 2 : 1);
    skipString(message);
}

auto readSkill(InputMessage& message)
{
    // The id and the loyalty value are read only to get past them. The percent comes in hundredths
    // and the integer division drops the fraction, so 4550 gives 45.
    const auto [id, level, base, loyalty, percent] =
        readTuple<uint8_t, uint16_t, uint16_t, uint16_t, uint16_t>(message);
    return std::tuple{level, base, percent / 100};
}

void parseGeneralStats(InputMessage& message)
{
    // The record reads from the same message as the direct reads below. Both advance one position,
    // so the calls must stay in this order.
    WireRecord stats(message);
    stats.u64("xperiencee").u16("level");
    // The wide form holds hundredths in 16 bits, so 4550 becomes 45. The narrow form is a single
    // byte taken as it is.
    stats.set("levelPercent", hasFeature(Feature::WideLevelPercent) ? message.getU16() / 100 : message.getU8());
    stats.u16("baseExpGain").skip(hasFeature(Feature::FourthCoinBalance) ? 4 : 0);
    stats.u16("lowLevelExpBonus", "XpBoostPercent", "staminaExpBonus", "XpBoostBonusRemainingTime").u8("canBuyXpBoost");
    stats.u32("health", "maxHealth", "mana", "maxMana").u8("soul");
    stats.u16("staminaMinutes", "regenerationCondition", "offlineTrainingTime", "speed", "baseSpeed");
    stats.u32("capacity", "baseCapacity", "freeCapacity").skip(2);
    stats.u16("magicLevel", "baseMagicLevel", "loyaltyMagicLevel", "magicLevelPercent");
    // No count precedes the skills, so the fixed number has to match what is sent. The list read
    // inside the event call does have its own count byte.
    const auto skills = readList(message, skillCount, readSkill);
    fireGameEvent("onParseCyclopediaCharacterGeneralStats", stats, skills,
                  readList(message, message.getU8(), readTuple<uint8_t, uint16_t>));
}

void parseRecentDeaths(InputMessage& message)
{
    message.discard(4);
    const auto readDeath = [](InputMessage& in) { return WireRecord(in).u32("timestamp").text("cause"); };
    fireGameEvent("onCyclopediaCharacterRecentDeaths", readList(message, message.getU16(), readDeath));
}

void parseRecentKills(InputMessage& message)
{
    message.discard(4);
    const auto readKill = [](InputMessage& in) {
        return WireRecord(in).u32("timestamp").text("description").u8("status");
    };
    fireGameEvent("onCyclopediaCharacterRecentKills", readList(message, message.getU16(), readKill));
}

auto readAchievement(InputMessage& message)
{
    const auto [id, time, secret] = readTuple<uint16_t, uint32_t, uint8_t>(message);
    // Just the exact value 1 brings two strings and a byte. The braces of the tuple below
    // guarantee that they are read from left to right.
    const bool described = secret == 1;
    return std::tuple{id,
                      time,
                      secret,
                      readFieldIf<std::string>(message, described),
                      readFieldIf<std::string>(message, described),
                      readFieldIf<uint8_t>(message, described)};
}

void parseAchievements(InputMessage& message)
{
    const auto [points, secrets] = readTuple<uint16_t, uint16_t>(message);
    fireGameEvent("onParseCyclopediaCharacterAchievements", points, secrets,
                  readList(message, message.getU16(), readAchievement));
}

WireRecord readItemSummaryEntry(InputMessage& message)
{
    // Read ahead of the record, because readTier needs the id as well as the message.
    const uint16_t itemId = message.getU16();
    return WireRecord(message).set("itemId", itemId).set("tier", readTier(message, itemId)).u32("amount");
}

void parseItemSummary(InputMessage& message)
{
    WireRecord summary(message);
    // The lists have no tag that names them. Their order here is what ties each one, with its own
    // 16-bit count, to its key.
    for (const char* place : {"inventory", "store", "stash", "depot", "inbox"})
        summary.list(place, message.getU16(), readItemSummaryEntry);
    fireGameEvent("onUpdateCyclopediaCharacterItemSummary", summary);
}

// Serves three lists that differ in the key of the id and in the addons byte. That byte sits
// between the name and the type, so a wrong withAddons shifts the rest of the message.
WireRecords readLooks(InputMessage& message, const char* idKey, bool withAddons)
{
    return readList(message, message.getU16(), [=](InputMessage& in) {
        WireRecord look(in);
        look.u16(idKey).text("name");
        if (withAddons)
            look.u8("addons");
        return look.u8("type").u32("isCurrent");
    });
}

void parseAppearances(InputMessage& message)
{
    WireRecord colors(message);
    // The outfits are kept in a local because four color bytes follow only if the list has
    // entries. The mounts below work the same way, and the third list has no colors after it.
    const WireRecords outfits = readLooks(message, "lookType", true);
    for (const char* key : {"lookHead", "lookBody", "lookLegs", "lookFeet"})
        colors.set(key, readFieldIf<uint8_t>(message, !outfits.empty()));
    const WireRecords mounts = readLooks(message, "mountId", false);
    for (const char* key : {"lookMountHead", "lookMountBody", "lookMountLegs", "lookMountFeet"})
        colors.set(key, readFieldIf<uint8_t>(message, !mounts.empty()));
    fireGameEvent("onParseCyclopediaCharacterAppearances", colors, outfits, mounts,
                  readLooks(message, "lookType", false));
}

/// What most of these values mean is between the server and the scripts.
void parseStoreSummary(InputMessage& message)
{
    const auto [first, second] = readTuple<uint32_t, uint32_t>(message);
    const auto named = readList(message, message.getU8(), readTuple<std::string, uint8_t>);
    const auto [a, b] = readTuple<uint8_t, uint8_t>(message);
    // This field is on the wire only with the feature, so the condition keeps the reads after it
    // in step.
    const bool c = readFieldIf<bool>(message, hasFeature(Feature::Soulseals));
    const auto [d, e, f] = readTuple<uint8_t, bool, uint8_t>(message);
    // Each byte is sent less 1000, so a 5 reaches the scripts as 1005.
    const auto numbers = readList(message, message.getU8(), [](InputMessage& in) { return in.getU8() + 1000; });
    // A count byte followed by that many single bytes, which are dropped: a 3 skips the next
    // three.
    message.discard(message.getU8());
    const auto items = readList(message, message.getU16(), readTuple<uint16_t, std::string, uint8_t>);
    fireGameEvent("onParseCyclopediaStoreSummary", first, second, named, a, b, c, d, e, f, numbers, items);
}

void parseCharacterInspection(InputMessage& message)
{
    // This page carries no creature id, so 0 is passed for it.
    fireGameEvent("onParseCyclopediaCharacterInspection", getCharacterInspection(message, 0));
}

void parseBadges(InputMessage& message)
{
    const auto [a, b, c, title] = readTuple<uint8_t, uint8_t, uint8_t, std::string>(message);
    fireGameEvent("onParseCyclopediaCharacterBadges", a, b, c, title,
                  readList(message, message.getU8(), readTuple<uint32_t, std::string>));
}

void parseTitles(InputMessage& message)
{
    const uint8_t current = message.getU8();
    const auto readTitle = readTuple<uint8_t, std::string, std::string, uint8_t, uint8_t>;
    fireGameEvent("onParseCyclopediaCharacterTitles", current, readList(message, message.getU8(), readTitle));
}

/// By the page's number.
constexpr void (*pageReaders[])(InputMessage&) = {
    skipBasicInformation,
    parseGeneralStats,
    parseCyclopediaCombatStats,
    parseRecentDeaths,
    parseRecentKills,
    parseAchievements,
    parseItemSummary,
    parseAppearances,
    parseStoreSummary,
    parseCharacterInspection,
    parseBadges,
    parseTitles,
    nullptr,
    parseCyclopediaOffenceStats,
    parseCyclopediaDefenceStats,
    parseCyclopediaMiscStats,
};

} // namespace

// The page number comes from the message, so it is checked against the table's size before use.
// Pages 0 to 15 have an entry, but that of page 12 is null and is ignored like a page of 16 or
// more. On failure nothing further is read and no event fires.
void parseCyclopediaCharacterInfo(InputMessage& message)
{
    const auto [page, failed] = readTuple<uint8_t, bool>(message);
    if (!failed && page < std::size(pageReaders) && pageReaders[page])
        pageReaders[page](message);
}
