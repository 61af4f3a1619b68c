#pragma once

// The readers of the server's messages, by the file that holds them. One that needs nothing of the connection takes
// only the message.

class InputMessage;
class ProtocolGame;

// session_messages.cpp
void parseLogin(ProtocolGame& protocol, InputMessage& message);
void parsePendingGame(ProtocolGame& protocol, InputMessage& message);
void parseEnterGame(ProtocolGame& protocol, InputMessage& message);
void parseUpdateNeeded(InputMessage& message);
void parseLoginError(InputMessage& message);
void parseLoginAdvice(InputMessage& message);
void parseLoginWait(InputMessage& message);
void parseSessionEnd(InputMessage& message);
void parsePing(ProtocolGame& protocol, InputMessage& message);
void parsePingBack(InputMessage& message);
void parseChallenge(ProtocolGame& protocol, InputMessage& message);
void parseDeath(ProtocolGame& protocol, InputMessage& message);
void parseExtendedOpcode(ProtocolGame& protocol, InputMessage& message);
void parseFeatures(ProtocolGame& protocol, InputMessage& message);
void parseCanReportBugs(InputMessage& message);
void parseGMActions(InputMessage& message);

// map_messages.cpp
void parseMapDescription(ProtocolGame& protocol, InputMessage& message);
void parseFloorDescription(ProtocolGame& protocol, InputMessage& message);
void parseMapMoveNorth(ProtocolGame& protocol, InputMessage& message);
void parseMapMoveEast(ProtocolGame& protocol, InputMessage& message);
void parseMapMoveSouth(ProtocolGame& protocol, InputMessage& message);
void parseMapMoveWest(ProtocolGame& protocol, InputMessage& message);
void parseFloorChangeUp(ProtocolGame& protocol, InputMessage& message);
void parseFloorChangeDown(ProtocolGame& protocol, InputMessage& message);
void parseUpdateTile(ProtocolGame& protocol, InputMessage& message);
void parseTileAddThing(ProtocolGame& protocol, InputMessage& message);
void parseTileTransformThing(ProtocolGame& protocol, InputMessage& message);
void parseTileRemoveThing(InputMessage& message);
void parseCreatureMove(ProtocolGame& protocol, InputMessage& message);
void parseChangeMapAwareRange(InputMessage& message);
void parseMapShader(InputMessage& message);
void parseWorldLight(InputMessage& message);
void parseWorldTime(InputMessage& message);

// effect_messages.cpp
void parseMagicEffect(InputMessage& message);
void parseRemoveMagicEffect(InputMessage& message);
void parseAnimatedText(InputMessage& message);
void parseDistanceMissile(InputMessage& message);
void skipOpcode85(InputMessage& message);

// creature_messages.cpp
void parseCreatureData(ProtocolGame& protocol, InputMessage& message);
void parseCreatureHealth(InputMessage& message);
void parseCreatureLight(InputMessage& message);
void parseCreatureOutfit(InputMessage& message);
void parseCreatureSpeed(InputMessage& message);
void parseCreatureSkulls(InputMessage& message);
void parseCreatureShields(InputMessage& message);
void parseCreatureUnpass(InputMessage& message);
void parseCreaturesMark(InputMessage& message);
void parseCreatureType(InputMessage& message);
void parseCreatureMark(InputMessage& message);
void parseTrappers(InputMessage& message);
void parsePlayerHelpers(InputMessage& message);

// attachment_messages.cpp
void parseAttachedEffect(InputMessage& message);
void parseDetachEffect(InputMessage& message);
void parseCreatureShader(InputMessage& message);
void parseCreatureTyping(InputMessage& message);
void parseAttachedPaperdoll(InputMessage& message);
void parseDetachPaperdoll(InputMessage& message);

// player_messages.cpp
void parsePlayerInfo(ProtocolGame& protocol, InputMessage& message);
void parsePlayerStats(ProtocolGame& protocol, InputMessage& message);
void parsePlayerSkills(ProtocolGame& protocol, InputMessage& message);
void parsePlayerState(ProtocolGame& protocol, InputMessage& message);
void parseBlessings(ProtocolGame& protocol, InputMessage& message);
void parseResourceBalance(ProtocolGame& protocol, InputMessage& message);
void parseSupplyStashAvailable(ProtocolGame& protocol, InputMessage& message);
void parseCancelWalk(ProtocolGame& protocol, InputMessage& message);
void parseWalkWait(ProtocolGame& protocol, InputMessage& message);
void skipOpcode9E(InputMessage& message);

// combat_messages.cpp
void parsePlayerModes(InputMessage& message);
void parsePlayerCancelAttack(InputMessage& message);
void parseSpellCooldown(InputMessage& message);
void parseSpellGroupCooldown(InputMessage& message);
void parseMultiUseCooldown(InputMessage& message);
void parsePassiveData(InputMessage& message);
void parseUnjustifiedStats(InputMessage& message);
void parsePvpSituations(InputMessage& message);

// container_messages.cpp
void parseOpenContainer(InputMessage& message);
void parseCloseContainer(InputMessage& message);
void parseContainerAddItem(InputMessage& message);
void parseContainerUpdateItem(InputMessage& message);
void parseContainerRemoveItem(InputMessage& message);
void parseAddInventoryItem(InputMessage& message);
void parseRemoveInventoryItem(InputMessage& message);
void parsePlayerInventory(InputMessage& message);

// chat_messages.cpp
void parseTalk(InputMessage& message);
void parseTextMessage(InputMessage& message);
void parseChannelList(InputMessage& message);
void parseOpenChannel(InputMessage& message);
void parseOpenOwnPrivateChannel(InputMessage& message);
void parseOpenPrivateChannel(InputMessage& message);
void parseCloseChannel(InputMessage& message);
void parseChannelEvent(InputMessage& message);
void parseRuleViolationChannel(InputMessage& message);
void parseRuleViolationRemove(InputMessage& message);
void parseRuleViolationCancel(InputMessage& message);
void parseRuleViolationLock(InputMessage& message);

// trade_messages.cpp
void parseNpcChatWindow(InputMessage& message);
void parseOpenNpcTrade(InputMessage& message);
void parsePlayerGoods(ProtocolGame& protocol, InputMessage& message);
void parseCloseNpcTrade(InputMessage& message);
void parseOwnTrade(InputMessage& message);
void parseCounterTrade(InputMessage& message);
void parseCloseTrade(InputMessage& message);

// vip_messages.cpp
void parseVipAdd(InputMessage& message);
void parseVipState(InputMessage& message);
void parseVipGroupData(InputMessage& message);

// outfit_messages.cpp
void parseOpenOutfitWindow(InputMessage& message);

// inspection_messages.cpp
void parseInspection(InputMessage& message);
void parseInspectionState(InputMessage& message);
void parseItemInfo(InputMessage& message);

// dialog_messages.cpp
void parseModalDialog(InputMessage& message);
void parseEditText(InputMessage& message);
void parseEditList(InputMessage& message);
void parseTutorialHint(InputMessage& message);
void parseAutomapFlag(InputMessage& message);
void parseOfflineTrainingDialog(ProtocolGame& protocol, InputMessage& message);
void parseServerError(InputMessage& message);

// bestiary_messages.cpp
void parseBestiaryRaces(InputMessage& message);
void parseBestiaryOverview(InputMessage& message);
void parseBestiaryMonsterData(InputMessage& message);
void parseBestiaryCharmsData(InputMessage& message);
void parseCyclopediaTracker(InputMessage& message);

// bosstiary_messages.cpp
void parseSendBosstiary(InputMessage& message);
void parseBosstiarySlots(InputMessage& message);
void parseBossCooldown(InputMessage& message);

// character_messages.cpp
void parseBlessDialog(InputMessage& message);
void parseRestingAreaState(InputMessage& message);
void parseVirtueData(ProtocolGame& protocol, InputMessage& message);
void parseClientEvent(ProtocolGame& protocol, InputMessage& message);
void parseHighscores(InputMessage& message);
void parseExivaOptions(InputMessage& message);

// cyclopedia_messages.cpp
void parseCyclopediaCharacterInfo(InputMessage& message);

// cyclopedia_combat_messages.cpp
void parseCyclopediaCombatStats(InputMessage& message);
void parseCyclopediaOffenceStats(InputMessage& message);
void parseCyclopediaDefenceStats(InputMessage& message);
void parseCyclopediaMiscStats(InputMessage& message);

// daily_reward_messages.cpp
void parseDailyRewardCollectionState(InputMessage& message);
void parseOpenRewardWall(InputMessage& message);
void parseDailyReward(InputMessage& message);
void parseRewardHistory(InputMessage& message);

// forge_messages.cpp
void parseForgeData(InputMessage& message);
void parseOpenForge(InputMessage& message);
void parseBrowseForgeHistory(InputMessage& message);
void parseCloseForgeWindow(InputMessage& message);
void parseForgeResult(InputMessage& message);

// house_messages.cpp
void parseHouseAuctionMessage(InputMessage& message);
void skipOpcodeC6(InputMessage& message);
void skipOpcodeC7(InputMessage& message);

// imbuement_messages.cpp
void parseImbuementWindow(InputMessage& message);
void parseCloseImbuementWindow(InputMessage& message);
void parseImbuementTracker(InputMessage& message);

// market_messages.cpp
void parseMarketEnter(InputMessage& message);
void parseMarketEnterLegacy(InputMessage& message);
void parseMarketDetail(InputMessage& message);
void parseMarketBrowse(InputMessage& message);

// prey_messages.cpp
void parsePreyFreeRerolls(InputMessage& message);
void parsePreyTimeLeft(InputMessage& message);
void parsePreyData(InputMessage& message);
void parsePreyRerollPrice(InputMessage& message);

// proficiency_messages.cpp
void parseWeaponProficiency(InputMessage& message);
void parseWeaponProficiencyExperience(InputMessage& message);
void parseWeaponProficiencyReshapeOffers(InputMessage& message);
void skipOpcodeBB(InputMessage& message);

// quest_messages.cpp
void parseQuestLog(InputMessage& message);
void parseQuestLine(InputMessage& message);
void parseQuestTracker(InputMessage& message);

// store_messages.cpp
bool hasSecondStoreLayout();
void parseExtraResourceBalances(ProtocolGame& protocol, InputMessage& message);
void parseStoreError(InputMessage& message);
void parseStoreOfferDescription(InputMessage& message);
void parseCoinBalance(InputMessage& message);
void parseStoreCompletePurchase(InputMessage& message);
void parseStoreCategories(ProtocolGame& protocol, InputMessage& message);
void parseStoreTransactionHistory(InputMessage& message);

// store_offer_messages.cpp
void parseStoreOffers(InputMessage& message);

// task_board_messages.cpp
void parseTaskBoardData(ProtocolGame& protocol, InputMessage& message);
void parseSoulsealsData(InputMessage& message);

// tracker_messages.cpp
void parseSupplyStash(InputMessage& message);
void parsePartyAnalyzer(ProtocolGame& protocol, InputMessage& message);
void parseQuickLootContainers(InputMessage& message);
void parseImpactTracker(InputMessage& message);
void parseSupplyTracker(InputMessage& message);
void parseLootStats(InputMessage& message);
void parseKillTracker(InputMessage& message);
void skipOpcodeCD(InputMessage& message);

// wheel_messages.cpp
void parseOpenWheelWindow(InputMessage& message);
