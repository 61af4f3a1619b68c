#pragma once

#include "client/assets/message_mode.h"
#include "client/assets/position.h"
#include "client/game/combat_modes.h"
#include "client/game/session_records.h"
#include "client/things/declarations.h"
#include "framework/core/event.h"
#include "framework/core/timer.h"

#include <array>
#include <map>
#include <string_view>

class LocalPlayer;
class ProtocolGame;
struct ContainerInfo;
struct Outfit;
using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
using ProtocolGamePtr = std::shared_ptr<ProtocolGame>;

/// The game session: its state, the handlers that the protocol calls ("process...") and the player's requests.
///
/// A request does nothing unless `canPerformGameAction`. Any script event may end the session or begin another, so
/// code that goes on after one holds what it needs in shared pointers of its own. Logic thread only.
class Game {
public:
    /// The most steps that one `autoWalk` takes.
    static constexpr size_t maxPathLength = 127;

    void init();
    /// Disconnects and forgets the session without "onGameEnd".
    void terminate();

    // Login and logout: game.cpp

    /// These three throw while a session exists and without a protocol version.
    void loginWorld(std::string_view account, std::string_view password, std::string_view worldName,
                    std::string_view worldHost, int worldPort, std::string_view characterName,
                    std::string_view authenticatorToken, std::string_view sessionKey, std::string_view recordTo);
    void playRecord(std::string_view file);
    /// Begins a login over a protocol that the caller connects. False when a script began another one meanwhile.
    bool beginLogin(const ProtocolGamePtr& protocol, std::string_view characterName, std::string_view worldName);
    void cancelLogin();
    void forceLogout();
    /// Only asks: the session ends when the server hangs up.
    void safeLogout();

    void processGameStart();
    void processEnterGame();
    void processDisconnect();

    bool isOnline() const { return m_state.online; }
    bool isLogging() const { return m_protocol && !m_state.online; }
    /// Online, alive and connected.
    bool canPerformGameAction() const;
    LocalPlayerPtr getLocalPlayer() const { return m_state.localPlayer; }
    ProtocolGamePtr getProtocolGame() const { return m_protocol; }
    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }

    // Settings, which outlast a session

    /// The system that the login reports; 0 restores the built-in value.
    void setCustomOs(uint16_t os) { m_customOs = os; }
    uint16_t getOs() const { return m_customOs != 0 ? m_customOs : defaultOs; }
    /// How many steps the player may be ahead of the server.
    void setWalkMaxSteps(uint8_t steps) { m_walkMaxSteps = steps; }
    uint8_t getWalkMaxSteps() const { return m_walkMaxSteps; }
    void enableTileThingLuaCallback(bool enabled) { m_tileThingLuaCallback = enabled; }
    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }

    // What the server reports. The setters fire no event.

    void setDead(bool dead) { m_state.dead = dead; }
    bool isDead() const { return m_state.dead; }
    /// The server's tick in milliseconds; a server may send 0.
    void setServerBeat(uint16_t beat) { m_state.serverBeat = beat; }
    int getServerBeat() const { return m_state.serverBeat; }
    void setCanReportBugs(bool allowed) { m_state.canReportBugs = allowed; }
    bool canReportBugs() const { return m_state.canReportBugs; }
    void setCanExivaOptions(bool allowed) { m_state.exivaOptionsAllowed = allowed; }
    bool canExivaOptions() const { return m_state.exivaOptionsAllowed; }
    void setGMActions(std::vector<uint8_t> actions) { m_gmActions = std::move(actions); }
    const std::vector<uint8_t>& getGMActions() const { return m_gmActions; }
    bool isGM() const { return !m_gmActions.empty(); }
    void setUnjustifiedPoints(const UnjustifiedPoints& points) { m_state.unjustifiedPoints = points; }
    UnjustifiedPoints getUnjustifiedPoints() const { return m_state.unjustifiedPoints; }
    void setOpenPvpSituations(uint8_t count) { m_openPvpSituations = count; }
    int getOpenPvpSituations() const { return m_openPvpSituations; }

    // The connection's health: game_connection.cpp

    /// Does nothing while an answer is outstanding.
    void ping();
    void processPingBack();
    /// Milliseconds; -1 before the first answer.
    int getPing() const { return m_state.ping; }
    void setPingDelay(int millis) { m_pingDelay = static_cast<uint16_t>(millis); }
    bool isConnectionOk() const;
    int getRecivedPacketsCount() const;
    int getRecivedPacketsSize() const;

    // Containers and inventory: game_containers.cpp

    void processOpenContainer(ContainerInfo info, std::vector<ItemPtr> items);
    /// The four handlers of an open container ignore any other id.
    void processCloseContainer(int containerId);
    void processContainerAddItem(int containerId, int slot, const ItemPtr& item);
    void processContainerUpdateItem(int containerId, int slot, const ItemPtr& item);
    void processContainerRemoveItem(int containerId, int slot, const ItemPtr& movedUp);
    /// Null empties the slot.
    void processInventoryChange(uint8_t slot, const ItemPtr& item);
    ContainerPtr getContainer(int containerId) const;
    const std::map<int, ContainerPtr>& getContainers() const { return m_containers; }
    /// The subtype -1 matches any.
    ItemPtr findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const;

    // Targets and modes: game_combat.cpp

    /// Null, or the current target once more, cancels. A new target ends the other kind of pursuit.
    void attack(CreaturePtr creature) { pursue(Attack, std::move(creature)); }
    void follow(CreaturePtr creature) { pursue(Follow, std::move(creature)); }
    void cancelAttack() { attack(nullptr); }
    void cancelFollow() { follow(nullptr); }
    void cancelAttackAndFollow();
    /// The server gave up the attack with this sequence number; 0 stands for any.
    void processAttackCancel(uint32_t sequence);
    /// The getters also answer a target that has left the map; the tests do not count it.
    CreaturePtr getAttackingCreature() const { return m_state.targets[Attack]; }
    CreaturePtr getFollowingCreature() const { return m_state.targets[Follow]; }
    bool isAttacking() const { return hasTarget(Attack); }
    bool isFollowing() const { return hasTarget(Follow); }

    void processPlayerModes(CombatModes modes);
    void setFightMode(Qvn::FightModes mode);
    void setChaseMode(Qvn::ChaseModes mode);
    void setSafeFight(bool safe);
    void setPVPMode(Qvn::PVPModes mode);
    Qvn::FightModes getFightMode() const { return m_state.modes.fight; }
    Qvn::ChaseModes getChaseMode() const { return m_state.modes.chase; }
    bool isSafeFight() const { return m_state.modes.safeFight; }
    Qvn::PVPModes getPVPMode() const { return m_state.modes.pvp; }

    // The VIP list: game_vips.cpp

    void processVipAdd(uint32_t playerId, const Vip& vip);
    void processVipStateChange(uint32_t playerId, uint32_t status);
    const std::map<uint32_t, Vip>& getVips() const { return m_vips; }
    void addVip(std::string_view name);
    void removeVip(uint32_t playerId);
    void editVip(uint32_t playerId, std::string_view description, uint32_t iconId, bool notifyLogin,
                 const std::vector<uint8_t>& groups);
    void editVipGroups(uint8_t action, uint8_t groupId, std::string_view name);

    // Outfits: game_outfits.cpp

    void processOpenOutfitWindow(const Outfit& currentOutfit, const OutfitChoices& choices);
    void requestOutfit();
    void changeOutfit(const Outfit& outfit);
    void mount(bool mounted);

    // The other topics keep no state here and lie in requests/. A value that the client only passes on is named by
    // its kind: scripts and the server agree on what it means.

    // movement_requests.cpp

    bool walk(Qvn::Direction direction);
    void forceWalk(Qvn::Direction direction);
    void autoWalk(const std::vector<Qvn::Direction>& path, const Position& start);
    void turn(Qvn::Direction direction);
    void stop();
    void sendGmTeleport(const Position& position);
    void changeMapAwareRange(uint8_t xRange, uint8_t yRange);

    // thing_requests.cpp

    void look(const ThingPtr& thing, bool isBattleList);
    void move(const ThingPtr& thing, const Position& to, int count);
    void moveToParentContainer(const ThingPtr& thing, int count);
    void rotate(const ThingPtr& thing);
    void wrap(const ThingPtr& thing);
    void use(const ThingPtr& thing);
    void useInventoryItem(uint16_t itemId);
    void useWith(const ItemPtr& item, const ThingPtr& target);
    void useInventoryItemWith(uint16_t itemId, const ThingPtr& target);
    void equipItem(const ItemPtr& item);
    void equipItemId(uint16_t itemId, uint8_t tier);

    // container_requests.cpp

    /// The id that the container will have, which is that of `previous` if given; -1 when nothing was sent.
    int open(const ItemPtr& item, const ContainerPtr& previous);
    void openParent(const ContainerPtr& container);
    void close(const ContainerPtr& container);
    void refreshContainer(const ContainerPtr& container);
    void seekInContainer(uint8_t containerId, uint16_t index);
    void browseField(const Position& position);
    void stashWithdraw(uint16_t itemId, uint32_t amount, uint8_t index);
    void stashStowItem(const Position& position, uint16_t itemId, uint32_t amount, uint8_t index, uint8_t action);

    // quick_loot_requests.cpp

    void sendQuickLoot(uint8_t variant, const ItemPtr& item);
    void requestQuickLootBlackWhiteList(uint8_t kind, uint16_t size, const std::vector<uint16_t>& itemIds);
    void openContainerQuickLoot(uint8_t action, uint8_t value, const Position& position, uint16_t itemId,
                                uint8_t stackPos, bool flag);

    // chat_requests.cpp

    void talk(std::string_view text);
    void talkChannel(Qvn::MessageMode mode, uint16_t channelId, std::string_view text);
    void talkPrivate(Qvn::MessageMode mode, std::string_view receiver, std::string_view text);
    void sendTyping(bool typing);
    void requestChannels();
    void joinChannel(uint16_t channelId);
    void leaveChannel(uint16_t channelId);
    void openPrivateChannel(std::string_view receiver);
    void closeNpcChannel();
    void openOwnChannel();
    void inviteToOwnChannel(std::string_view name);
    void excludeFromOwnChannel(std::string_view name);

    // report_requests.cpp

    void openRuleViolation(std::string_view name);
    void closeRuleViolation(std::string_view name);
    void cancelRuleViolation();
    void reportRuleViolation(std::string_view name, uint8_t firstValue, uint8_t secondValue, std::string_view firstText,
                             std::string_view secondText, uint16_t id, bool flag);
    void reportBug(std::string_view text);
    /// Unlike the other requests it only needs a protocol.
    void debugReport(std::string_view first, std::string_view second, std::string_view third, std::string_view fourth);

    // party_requests.cpp

    void partyInvite(uint32_t creatureId);
    void partyJoin(uint32_t creatureId);
    void partyRevokeInvitation(uint32_t creatureId);
    void partyPassLeadership(uint32_t creatureId);
    void partyLeave();
    void partyShareExperience(bool share);
    void sendPartyAnalyzerReset();
    void sendPartyAnalyzerPriceType();
    void sendPartyAnalyzerPriceValue();

    // trade_requests.cpp

    void inspectNpcTrade(const ItemPtr& item);
    void buyItem(const ItemPtr& item, uint16_t amount, bool firstFlag, bool secondFlag);
    void sellItem(const ItemPtr& item, uint16_t amount, bool flag);
    void closeNpcTrade();
    void requestTrade(const ItemPtr& item, const CreaturePtr& partner);
    void inspectTrade(bool flag, uint8_t index);
    void acceptTrade();
    void rejectTrade();

    // dialog_requests.cpp

    void editText(uint32_t id, std::string_view text);
    void editList(uint32_t id, uint8_t value, std::string_view text);
    void answerModalDialog(uint32_t dialogId, uint8_t firstValue, uint8_t secondValue);
    void requestBless();
    void sendStartOfflineTraining(uint8_t choice);
    void sendTutorialChangeVocation(uint8_t vocation);
    void sendExivaOptions(bool flag1, bool flag2, bool flag3, bool flag4, bool flag5, bool flag6,
                          const std::vector<std::string>& names1, const std::vector<std::string>& names2,
                          const std::vector<std::string>& names3, const std::vector<std::string>& names4);

    // market_requests.cpp

    void leaveMarket();
    void browseMarket(uint8_t kind, uint16_t itemId, uint8_t tier);
    void createMarketOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t value, uint8_t flag);
    /// An offer is named by a pair of numbers.
    void cancelMarketOffer(uint32_t offerKey, uint16_t offerSubkey);
    void acceptMarketOffer(uint32_t offerKey, uint16_t offerSubkey, uint16_t amount);

    // store_requests.cpp

    void openStore(uint8_t kind, std::string_view text);
    void sendRequestStoreHome();
    void sendRequestStorePremiumBoost();
    void requestStoreOffers(std::string_view firstText, std::string_view secondText, uint8_t firstValue,
                            uint8_t secondValue);
    void sendRequestUsefulThings(uint8_t value);
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t firstValue, uint8_t secondValue);
    void sendRequestStoreSearch(std::string_view text, uint8_t firstValue, uint8_t secondValue);
    void buyStoreOffer(uint32_t offerId, uint8_t kind, std::string_view text, uint8_t value,
                       std::string_view secondText);
    void transferCoins(std::string_view recipient, uint16_t amount);
    void openTransactionHistory(uint8_t value);
    void requestTransactionHistory(uint32_t firstValue, uint32_t secondValue);

    // task_requests.cpp

    void preyRequest();
    void preyAction(uint8_t slot, uint8_t kind, uint16_t value);
    void bountyTaskAction(uint8_t kind, uint16_t value);
    void weeklyTaskAction(uint8_t kind, uint16_t value);
    void taskHuntingShopRequest();
    void taskHuntingShopPurchase(uint8_t index);
    void bountyTalismanUpgrade(uint8_t pathIndex);
    /// `index` counts from 1.
    void bountyPreferredAction(uint8_t kind, uint16_t index, uint16_t value);
    void soulsealFightAction(uint16_t id);

    // forge_requests.cpp

    void forgeRequest(uint8_t action, bool firstFlag, uint16_t itemId, uint8_t tier, uint16_t otherItemId,
                      bool secondFlag, bool thirdFlag);
    void sendForgeBrowseHistoryRequest(uint16_t page);

    // imbuement_requests.cpp

    void applyImbuement(uint8_t slot, uint32_t imbuementId, bool flag);
    void clearImbuement(uint8_t slot);
    void closeImbuingWindow();
    void selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos);
    void selectImbuementScroll();
    void imbuementDurations(bool flag);

    // wheel_requests.cpp

    void openWheel(uint32_t playerId);
    void gemAction(uint8_t action, uint16_t parameter, uint8_t position);
    /// The gem id 65535 stands for no gem of that colour.
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem, uint16_t aquaGem,
                              uint16_t purpleGem);

    // proficiency_requests.cpp

    void sendWeaponProficiencyAction(uint8_t action, uint16_t value);
    void sendWeaponProficiencyApply(uint16_t itemId, const std::vector<uint8_t>& first,
                                    const std::vector<uint8_t>& second);
    void sendWeaponProficiencyShape(uint8_t action, uint16_t itemId, uint8_t firstValue, uint8_t secondValue,
                                    uint8_t thirdValue);

    // inspection_requests.cpp

    void requestItemInfo(const ItemPtr& item, uint8_t index);
    void inspectionNormalObject(const Position& position);
    void inspectionObject(uint8_t type, uint16_t itemId, uint8_t value);
    void inspectCharacter(uint32_t creatureId, uint8_t value);

    // bestiary_requests.cpp

    void requestBestiary();
    void requestBestiaryOverview(std::string_view text, bool byIds, const std::vector<uint16_t>& ids);
    void requestBestiarySearch(uint16_t id);
    void sendStatusTrackerBestiary(uint16_t id, bool flag);
    void buyCharmRune(uint8_t firstValue, uint8_t secondValue, uint16_t thirdValue);
    void requestBosstiaryInfo();
    void requestBossSlootInfo();
    void requestBossSlotAction(uint8_t firstValue, uint32_t secondValue);

    // cyclopedia_requests.cpp

    void requestCharacterInfo(uint32_t playerId, uint8_t type, uint16_t firstValue, uint16_t secondValue);
    void sendCyclopediaHouseAuction(uint8_t type, uint32_t firstValue, uint32_t secondValue, uint64_t amount,
                                    std::string_view text);
    void requestHighscore(uint8_t value1, uint8_t value2, uint32_t value3, std::string_view text, uint8_t value4,
                          uint8_t value5, uint16_t value6, uint8_t value7);

    // quest_requests.cpp

    void requestQuestLog();
    void requestQuestLine(uint16_t questId);
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& ids, bool firstFlag, bool secondFlag, uint8_t value);

    // reward_requests.cpp

    void sendOpenRewardWall();
    void requestOpenRewardHistory();
    void requestGetRewardDaily(uint8_t value, const std::map<uint16_t, uint8_t>& items);

private:
    static constexpr uint16_t defaultOs = 11;

    enum Pursuit : uint8_t { Attack, Follow };

    /// What every session begins with anew.
    struct SessionState {
        LocalPlayerPtr localPlayer;
        /// By pursuit.
        std::array<CreaturePtr, 2> targets;
        uint32_t attackSequence = 0;
        CombatModes modes;
        UnjustifiedPoints unjustifiedPoints;
        uint16_t serverBeat = 50;
        int ping = -1;
        bool awaitsPingAnswer = false;
        bool online = false;
        bool dead = false;
        bool canReportBugs = false;
        bool exivaOptionsAllowed = false;
    };

    /// Whether a request that began for this player may go on after a script event.
    bool isPlaying(const LocalPlayerPtr& player) const
    {
        return player == m_state.localPlayer && canPerformGameAction();
    }
    void checkCanLogIn() const;
    bool beginSession(const ProtocolGamePtr& protocol, std::string_view characterName, std::string_view worldName,
                      bool announcePlayer);
    void leaveGame();
    void resetGameStates();
    void setNames(std::string_view characterName, std::string_view worldName);

    void startWatchingConnection();
    void stopWatchingConnection();
    void schedulePing();
    void setConnectionFailing(bool failing);

    int findEmptyContainerId() const;

    void pursue(Pursuit pursuit, CreaturePtr target);
    bool hasTarget(Pursuit pursuit) const;
    void setTarget(Pursuit pursuit, const CreaturePtr& target);
    uint32_t nextAttackSequence(const CreaturePtr& target);
    template<class Mode>
    void changeMode(Mode& stored, Mode mode, std::string_view event);
    void sendCombatModes();

    SessionState m_state;
    /// Present from the login to the disconnection.
    ProtocolGamePtr m_protocol;
    /// Counts the logins, which tells an operation that a script has begun another session under it.
    uint64_t m_loginCount = 0;
    std::string m_characterName;
    std::string m_worldName;
    /// Open containers only.
    std::map<int, ContainerPtr> m_containers;
    std::map<uint32_t, Vip> m_vips;
    std::vector<uint8_t> m_gmActions;
    uint8_t m_openPvpSituations = 0;

    ScheduledEventPtr m_pingEvent;
    ScheduledEventPtr m_checkConnectionEvent;
    Timer m_pingTimer{0};
    uint16_t m_pingDelay = 1000;
    bool m_connectionFailing = false;

    uint16_t m_customOs = 0;
    uint8_t m_walkMaxSteps = 1;
    bool m_tileThingLuaCallback = false;
};

extern Game g_game;

/// With the game feature for it, every word of the name begins with a capital.
std::string formatCreatureName(std::string name);
