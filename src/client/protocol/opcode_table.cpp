/*
 * Maps an opcode to the function that reads its message. The list of routes is turned at compile
 * time into an array with a slot for each byte value; findReader looks into it and decides, at the
 * time of the call, which of two messages a shared opcode means. The templates turn readers of
 * different signatures, skips and conditions into plain function pointers, which is what lets the
 * table be constexpr. A null reader tells the caller that the opcode is unknown.
 */
#include "client/protocol/opcode_table.h"

#include "client/assets/game_version.h"
#include "client/protocol/readers.h"
#include "framework/net/input_message.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace {

// The parse function is a template argument, so each one gets its own wrapper of the type
// MessageReader without a captured state or a further pointer. The name must stand for a single
// function: an overloaded one could not be deduced here.
template<auto Parse>
void read([[maybe_unused]] ProtocolGame& protocol, InputMessage& message)
{
    // Chosen at compile time from the signature: parseWorldLight takes the message alone,
    // parseMapDescription takes the protocol as well. In the first case the protocol goes unused,
    // hence the attribute on the parameter.
    if constexpr (std::is_invocable_v<decltype(Parse), InputMessage&>)
        Parse(message);
    else
        Parse(protocol, message);
}

/// A body of a fixed size that the client has no use for.
template<size_t Size>
void skip(ProtocolGame& /*protocol*/, InputMessage& message)
{
    // The size must match the body exactly, because the byte behind it is taken as the next
    // opcode. A size of 0 stands for a message that is just its opcode.
    message.discard(Size);
}

// This body brings its own length, a 32-bit number that does not count itself: a length of 10
// takes up 14 bytes in all.
void skipOpcode63(InputMessage& message)
{
    message.discard(message.getU32());
}

// The version is a template argument so that the condition can be stored as a pointer to a
// function without parameters. The comparison itself runs at each call, as the client version is
// not known when the table is built.
template<int Version>
bool fromVersion()
{
    return clientVersion() >= Version;
}

// The counterpart of fromVersion for opcodes whose meaning hangs on a feature. The answer is not
// cached, so a feature that is switched while a message is being read counts from its next opcode
// on.
template<Feature Switch>
bool withFeature()
{
    return hasFeature(Switch);
}

// A row of the list fills this from the front, and what it leaves out stays null. Two values make
// an unconditional route; a shared opcode needs all four, since a condition without a second
// reader would make the opcode unknown whenever it fails.
struct Route {
    uint8_t opcode = 0;
    MessageReader reader = nullptr;
    /// Where two messages share an opcode, `reader` serves while this holds and `otherwise` while it does not.
    bool (*condition)() = nullptr;
    // Null here matters only for a route with a condition. Compare 0x8A, which names skip<0> for
    // versions below 1281: that accepts the opcode and goes on, while null would end the message
    // as unhandled.
    MessageReader otherwise = nullptr;
};

// One row for each opcode; a second meaning goes into the same row, not into a new one. So 0x84
// removes an effect from 1320 on and is an animated text before, and with ClientPing 0x1D and 0x1E
// swap their readers. The order of the rows has no effect, because they are sorted into an array
// by opcode. An opcode that is left out is reported as unhandled, and the rest of its message is
// lost, so even a message without use to the client needs a row that skips its body.
constexpr Route routes[] = {
    {0x0A, read<parsePendingGame>, withFeature<Feature::PendingGame>, read<parseLogin>},
    {0x0B, read<parseGMActions>},
    {0x0F, read<parseEnterGame>},
    {0x11, read<parseUpdateNeeded>},
    {0x14, read<parseLoginError>},
    {0x15, read<parseLoginAdvice>},
    {0x16, read<parseLoginWait>},
    {0x17, read<parseLogin>},
    {0x18, read<parseSessionEnd>},
    {0x19, skip<2>},
    {0x1A, read<parseCanReportBugs>},
    {0x1B, read<parseOfflineTrainingDialog>},
    {0x1C, read<parseNpcChatWindow>},
    {0x1D, read<parsePing>, withFeature<Feature::ClientPing>, read<parsePingBack>},
    {0x1E, read<parsePingBack>, withFeature<Feature::ClientPing>, read<parsePing>},
    {0x1F, read<parseChallenge>},
    {0x28, read<parseDeath>},
    {0x29, read<parseSupplyStash>},
    {0x2A, read<parseSupplyStashAvailable>},
    {0x2B, read<parsePartyAnalyzer>},
    {0x32, read<parseExtendedOpcode>},
    {0x33, read<parseChangeMapAwareRange>},
    {0x34, read<parseAttachedEffect>},
    {0x35, read<parseDetachEffect>},
    {0x36, read<parseCreatureShader>},
    {0x37, read<parseMapShader>},
    {0x38, read<parseCreatureTyping>},
    {0x3C, read<parseAttachedPaperdoll>},
    {0x3D, read<parseDetachPaperdoll>},
    {0x43, read<parseFeatures>},
    {0x4B, read<parseFloorDescription>},
    {0x5B, read<parseTaskBoardData>},
    {0x5C, read<parseWeaponProficiencyExperience>},
    {0x5D, read<parseImbuementTracker>},
    {0x5E, read<parsePassiveData>},
    {0x5F, read<parseOpenWheelWindow>},
    {0x61, skip<36>},
    {0x62, read<parseBosstiarySlots>},
    {0x63, read<skipOpcode63>},
    {0x64, read<parseMapDescription>},
    {0x65, read<parseMapMoveNorth>},
    {0x66, read<parseMapMoveEast>},
    {0x67, read<parseMapMoveSouth>},
    {0x68, read<parseMapMoveWest>},
    {0x69, read<parseUpdateTile>},
    {0x6A, read<parseTileAddThing>},
    {0x6B, read<parseTileTransformThing>},
    {0x6C, read<parseTileRemoveThing>},
    {0x6D, read<parseCreatureMove>},
    {0x6E, read<parseOpenContainer>},
    {0x6F, read<parseCloseContainer>},
    {0x70, read<parseContainerAddItem>},
    {0x71, read<parseContainerUpdateItem>},
    {0x72, read<parseContainerRemoveItem>},
    {0x73, read<parseSendBosstiary>},
    {0x75, read<parseClientEvent>},
    {0x76, read<parseInspection>},
    {0x77, read<parseInspectionState>},
    {0x78, read<parseAddInventoryItem>},
    {0x79, read<parseRemoveInventoryItem>},
    {0x7A, read<parseOpenNpcTrade>},
    {0x7B, read<parsePlayerGoods>},
    {0x7C, read<parseCloseNpcTrade>},
    {0x7D, read<parseOwnTrade>},
    {0x7E, read<parseCounterTrade>},
    {0x7F, read<parseCloseTrade>},
    {0x82, read<parseWorldLight>},
    {0x83, read<parseMagicEffect>},
    {0x84, read<parseRemoveMagicEffect>, fromVersion<1320>, read<parseAnimatedText>},
    {0x85, read<skipOpcode85>, withFeature<Feature::MissileOpcodeReused>, read<parseDistanceMissile>},
    {0x86, read<parseForgeData>, fromVersion<1281>, read<parseCreatureMark>},
    {0x87, read<parseOpenForge>, fromVersion<1281>, read<parseTrappers>},
    {0x88, read<parseBrowseForgeHistory>},
    {0x89, read<parseCloseForgeWindow>},
    {0x8A, read<parseForgeResult>, fromVersion<1281>, skip<0>},
    {0x8B, read<parseCreatureData>},
    {0x8C, read<parseCreatureHealth>},
    {0x8D, read<parseCreatureLight>},
    {0x8E, read<parseCreatureOutfit>},
    {0x8F, read<parseCreatureSpeed>},
    {0x90, read<parseCreatureSkulls>},
    {0x91, read<parseCreatureShields>},
    {0x92, read<parseCreatureUnpass>},
    {0x93, read<parseCreaturesMark>},
    {0x94, read<parsePlayerHelpers>},
    {0x95, read<parseCreatureType>},
    {0x96, read<parseEditText>},
    {0x97, read<parseEditList>},
    {0x98, skip<5>},
    {0x9A, skip<0>},
    {0x9B, read<parseBlessDialog>},
    {0x9C, read<parseBlessings>},
    {0x9D, skip<4>},
    {0x9E, read<skipOpcode9E>},
    {0x9F, read<parsePlayerInfo>},
    {0xA0, read<parsePlayerStats>},
    {0xA1, read<parsePlayerSkills>},
    {0xA2, read<parsePlayerState>},
    {0xA3, read<parsePlayerCancelAttack>},
    {0xA4, read<parseSpellCooldown>},
    {0xA5, read<parseSpellGroupCooldown>},
    {0xA6, read<parseMultiUseCooldown>},
    {0xA7, read<parsePlayerModes>},
    {0xA8, skip<1>},
    {0xA9, read<parseRestingAreaState>},
    {0xAA, read<parseTalk>},
    {0xAB, read<parseChannelList>},
    {0xAC, read<parseOpenChannel>},
    {0xAD, read<parseOpenPrivateChannel>},
    {0xAE, read<parseRuleViolationChannel>},
    {0xAF, skip<16>, fromVersion<1200>, read<parseRuleViolationRemove>},
    {0xB0, read<parseRuleViolationCancel>},
    {0xB1, read<parseHighscores>, fromVersion<1310>, read<parseRuleViolationLock>},
    {0xB2, read<parseOpenOwnPrivateChannel>},
    {0xB3, read<parseCloseChannel>},
    {0xB4, read<parseTextMessage>},
    {0xB5, read<parseCancelWalk>},
    {0xB6, read<parseWalkWait>},
    {0xB7, read<parseUnjustifiedStats>},
    {0xB8, read<parsePvpSituations>},
    {0xB9, read<parseCyclopediaTracker>},
    {0xBA, read<parseSoulsealsData>},
    {0xBB, read<parseWeaponProficiencyReshapeOffers>, fromVersion<1530>, read<skipOpcodeBB>},
    {0xBD, read<parseBossCooldown>},
    {0xBE, read<parseFloorChangeUp>},
    {0xBF, read<parseFloorChangeDown>},
    {0xC0, read<parseQuickLootContainers>},
    {0xC1, read<parseVirtueData>},
    {0xC3, read<parseHouseAuctionMessage>},
    {0xC4, read<parseWeaponProficiency>},
    {0xC6, read<skipOpcodeC6>},
    {0xC7, read<skipOpcodeC7>},
    {0xC8, read<parseOpenOutfitWindow>},
    {0xCA, read<parseExivaOptions>},
    {0xCC, read<parseImpactTracker>},
    {0xCD, read<skipOpcodeCD>},
    {0xCE, read<parseSupplyTracker>},
    {0xCF, read<parseLootStats>},
    {0xD0, read<parseQuestTracker>},
    {0xD1, read<parseKillTracker>},
    {0xD2, read<parseVipAdd>},
    {0xD3, read<parseVipState>},
    {0xD4, read<parseVipGroupData>},
    {0xD5, read<parseBestiaryRaces>},
    {0xD6, read<parseBestiaryOverview>},
    {0xD7, read<parseBestiaryMonsterData>},
    {0xD8, read<parseBestiaryCharmsData>},
    {0xD9, skip<2>},
    {0xDA, read<parseCyclopediaCharacterInfo>},
    {0xDC, read<parseTutorialHint>},
    {0xDD, read<parseAutomapFlag>},
    {0xDE, read<parseDailyRewardCollectionState>},
    {0xDF, read<parseExtraResourceBalances>},
    {0xE0, read<parseStoreError>},
    {0xE1, skip<5>},
    {0xE2, read<parseOpenRewardWall>},
    {0xE4, read<parseDailyReward>},
    {0xE5, read<parseRewardHistory>},
    {0xE6, skip<4>, withFeature<Feature::PreyRerollOpcodeReused>, read<parsePreyFreeRerolls>},
    {0xE7, read<parsePreyTimeLeft>},
    {0xE8, read<parsePreyData>},
    {0xE9, read<parsePreyRerollPrice>},
    {0xEA, read<parseStoreOfferDescription>},
    {0xEB, read<parseImbuementWindow>},
    {0xEC, read<parseCloseImbuementWindow>},
    {0xED, read<parseServerError>},
    {0xEE, read<parseResourceBalance>},
    {0xEF, read<parseWorldTime>},
    {0xF0, read<parseQuestLog>},
    {0xF1, read<parseQuestLine>},
    {0xF2, read<parseCoinBalance>},
    {0xF3, read<parseChannelEvent>},
    {0xF4, read<parseItemInfo>},
    {0xF5, read<parsePlayerInventory>},
    {0xF6, read<parseMarketEnter>, fromVersion<1281>, read<parseMarketEnterLegacy>},
    {0xF8, read<parseMarketDetail>},
    {0xF9, read<parseMarketBrowse>},
    {0xFA, read<parseModalDialog>},
    {0xFB, read<parseStoreCategories>},
    {0xFC, read<parseStoreOffers>},
    {0xFD, read<parseStoreTransactionHistory>},
    {0xFE, read<parseStoreCompletePurchase>},
};

// Built during compilation by a lambda that is called on the spot. Nothing has to be set up at run
// time, and a lookup is a single array access instead of a search through the list.
constexpr auto routesByOpcode = [] {
    // One slot for each value of a byte, so an opcode can index it without a range check. Slots
    // that no route fills keep the null reader.
    std::array<Route, 256> table{};
    for (const Route& route : routes) {
        // Zero marks a free slot, which works because the listed opcodes start at 0x0A. Reaching
        // the throw during constant evaluation is a compile error, so a doubled row stops the
        // build instead of silently replacing the earlier one.
        if (table[route.opcode].opcode != 0)
            throw std::logic_error("an opcode is listed twice");
        table[route.opcode] = route;
    }
    return table;
}();

} // namespace

MessageReader findReader(uint8_t opcode)
{
    // A reference into the static table, so nothing is copied for the lookup.
    const Route& route = routesByOpcode[opcode];
    // The test on null and the call form one condition for the choice that follows, and the null
    // test has to come first. For 0x86, version 1281 gives parseForgeData and 1280 gives
    // parseCreatureMark. An unlisted opcode has no condition either, so it takes the first branch
    // and returns its null reader, on which parseMessage logs the opcode and stops.
    return route.condition == nullptr || route.condition() ? route.reader : route.otherwise;
}
