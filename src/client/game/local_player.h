#pragma once

#include "client/game/player_stats.h"
#include "client/things/creature.h"

#include <deque>

class LocalPlayer;
struct PathFindResult;
using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;

/// The character in play: what the server tells its owner alone, and the steps that it takes ahead of the server.
///
/// Unless noted, a setter does nothing for an unchanged value; otherwise it stores it and fires its "on...Change"
/// event. A handler may end the session, so callers hold the player in a shared pointer of their own.
class LocalPlayer final : public Player {
public:
    static constexpr int skillCount = 17;
    static constexpr int inventorySlotCount = 16;

    bool isLocalPlayer() const override { return true; }

    // Statistics: local_player_stats.cpp

    void setStates(uint64_t states);
    uint64_t getStates() const { return m_states; }
    void setHealth(uint32_t health, uint32_t maxHealth);
    uint32_t getHealth() const { return m_health.value; }
    uint32_t getMaxHealth() const { return m_health.maximum; }
    void setMana(uint32_t mana, uint32_t maxMana);
    uint32_t getMana() const { return m_mana.value; }
    uint32_t getMaxMana() const { return m_mana.maximum; }
    void setManaShield(uint32_t manaShield, uint32_t maxManaShield);
    uint32_t getManaShield() const { return m_manaShield.value; }
    uint32_t getMaxManaShield() const { return m_manaShield.maximum; }
    void setSoul(uint8_t soul);
    uint8_t getSoul() const { return m_soul; }

    void setFreeCapacity(uint32_t capacity);
    uint32_t getFreeCapacity() const { return m_freeCapacity; }
    void setTotalCapacity(uint32_t capacity);
    uint32_t getTotalCapacity() const { return m_totalCapacity; }
    void setBaseCapacity(uint32_t capacity);
    uint32_t getBaseCapacity() const { return m_baseCapacity; }

    void setExperience(uint64_t experience);
    uint64_t getExperience() const { return m_experience; }
    void setExperienceRate(uint8_t type, uint16_t rate);
    /// `percent` is as the server sends it, which may be in hundredths; the getter answers whole percent.
    void setLevel(uint16_t level, uint16_t percent);
    uint16_t getLevel() const { return m_level.level; }
    uint16_t getLevelPercent() const;
    void setMagicLevel(uint16_t level, uint16_t percent);
    uint16_t getMagicLevel() const { return m_magic.progress.level; }
    uint16_t getMagicLevelPercent() const { return m_magic.progress.percent; }
    void setBaseMagicLevel(uint16_t level);
    uint16_t getBaseMagicLevel() const { return m_magic.baseLevel; }
    /// A skill that does not exist is logged by the setters and reads as 0.
    void setSkill(uint8_t skill, uint16_t level, uint16_t percent);
    void setBaseSkill(uint8_t skill, uint16_t baseLevel);
    uint16_t getSkillLevel(uint8_t skill) const { return getSkill(skill).progress.level; }
    uint16_t getSkillLevelPercent(uint8_t skill) const { return getSkill(skill).progress.percent; }
    uint16_t getSkillBaseLevel(uint8_t skill) const { return getSkill(skill).baseLevel; }

    void setStamina(uint16_t stamina);
    uint16_t getStamina() const { return m_stamina; }
    void setRegenerationTime(uint16_t time);
    uint16_t getRegenerationTime() const { return m_regenerationTime; }
    void setOfflineTrainingTime(uint16_t time);
    uint16_t getOfflineTrainingTime() const { return m_offlineTrainingTime; }
    void setStoreExpBoostTime(uint16_t time) { m_storeExpBoostTime = time; }
    uint16_t getStoreExpBoostTime() const { return m_storeExpBoostTime; }

    void setFlatDamageHealing(uint16_t value);
    void setAttackInfo(uint16_t value, uint8_t element);
    void setConvertedDamage(double damage, uint8_t element);
    void setImbuements(const std::array<double, 5>& values);
    void setDefenseInfo(const DefenseInfo& defense);
    void setCombatAbsorbValues(const AbsorbValues& values);
    void setForgeBonuses(const std::array<double, 3>& bonuses);

    // Profile: local_player.cpp

    /// Whether the server has described the character's creature.
    void setKnown(bool known) { m_known = known; }
    bool isKnown() const { return m_known; }
    void setPremium(bool premium);
    bool isPremium() const { return m_premium; }
    /// From the player information. The vocation that every creature has is another value.
    void setPlayerVocation(uint8_t vocation);
    uint8_t getPlayerVocation() const { return m_playerVocation; }
    void setSpells(const std::vector<uint16_t>& spells);
    void setBlessings(uint16_t blessings, uint8_t state);
    uint16_t getBlessings() const { return m_blessings; }
    /// These two fire their event for an unchanged value too.
    void setHarmony(uint8_t harmony);
    void setSerene(bool serene);
    uint8_t getHarmony() const { return m_harmony; }
    bool isSerene() const { return m_serene; }
    void setSupplyStashAvailable(bool available) { m_supplyStashAvailable = available; }
    bool isSupplyStashAvailable() const { return m_supplyStashAvailable; }
    /// Whether the position is on screen, seen from where the server holds the player.
    bool hasSight(const Position& position) const;

    // Belongings: local_player_belongings.cpp

    /// Null empties the slot. A slot that does not exist is logged, and reads as empty.
    void setInventoryItem(uint8_t slot, const ItemPtr& item);
    ItemPtr getInventoryItem(uint8_t slot) const;
    bool hasEquippedItemId(uint16_t itemId, uint8_t tier) const;
    void setInventoryCounts(InventoryCounts counts) { m_inventoryCounts = std::move(counts); }
    /// The server's figure, or else what is worn and lies in open containers.
    uint32_t getInventoryCount(uint16_t itemId, uint8_t tier) const;
    /// Its event is g_game's "onResourcesBalanceChange".
    void setResourceBalance(uint8_t type, uint64_t balance);
    uint64_t getResourceBalance(uint8_t type) const;
    uint64_t getTotalMoney() const;

    // Walking: local_player_walking.cpp

    /// The end of the predicted steps, while there are any.
    Position getPosition() const override;
    bool canWalk(bool ignoreLock = false);
    /// Starts a step that the server has yet to confirm. Checks nothing: ask `canWalk` first.
    void preWalk(Qvn::Direction direction);
    bool isPreWalking() const { return !m_preWalks.empty(); }
    /// For when the server has described where the player stands.
    void clearPreWalks() { m_preWalks.clear(); }
    /// A step of the server: it confirms the oldest prediction, or else replaces all of them.
    void walk(const Position& from, const Position& to) override;
    bool isServerWalking() const { return m_serverWalking; }
    /// The step was refused. The player turns to `direction`, unless an auto-walk tries again.
    void cancelWalk(Qvn::Direction direction = Qvn::InvalidDirection);
    /// A lock that ends later stays in force.
    void lockWalk(uint16_t millis);
    void unlockWalk() { m_walkLockExpiration = 0; }
    bool isWalkLocked() const;

    // Walking to a destination: local_player_auto_walk.cpp

    /// Searches a path in the background and sends it. Always true; a failure is told by "onAutoWalkFail".
    bool autoWalk(const Position& destination, bool retry = false);
    void stopAutoWalk();
    bool isAutoWalking() const { return m_autoWalk.destination.isValid(); }

private:
    struct AutoWalk {
        /// Invalid while there is no auto-walk.
        Position destination;
        /// The end of a path that stops short of the destination, where the search starts over.
        Position waypoint;
        /// Refused steps since the last one that the server made.
        uint8_t retries = 0;
        ScheduledEventPtr continueEvent;
    };

    /// Milliseconds of standing still after a refused step, at the start of an auto-walk and on death.
    static constexpr uint16_t walkPause = 250;

    LocalPlayerPtr asLocalPlayer() { return static_self_cast<LocalPlayer>(); }
    TrainedSkill getSkill(uint8_t skill) const { return skill < skillCount ? m_skills[skill] : TrainedSkill{}; }
    PlayerGauges getGauges() const override;

    void onPositionChange(const Position& newPosition, const Position& oldPosition) override;
    void terminateWalk() override;
    void onWalking() override;
    void onSpeedChanged() override { registerAdjustInvalidPosEvent(); }
    int getPendingStepCount() const override { return static_cast<int>(m_preWalks.size()); }
    void registerAdjustInvalidPosEvent();
    void abandonPreWalks();

    void onPathFound(const PathFindResult& result);
    void failAutoWalk(const PathFindResult& result);
    bool retryAutoWalk();
    void continueAutoWalkAfter(int millis);

    uint64_t m_states = 0;
    Reserve m_health;
    Reserve m_mana;
    Reserve m_manaShield;
    uint8_t m_soul = 0;
    uint32_t m_freeCapacity = 0;
    uint32_t m_totalCapacity = 0;
    uint32_t m_baseCapacity = 0;
    uint64_t m_experience = 0;
    std::map<uint8_t, uint16_t> m_experienceRates;
    Progress m_level;
    TrainedSkill m_magic;
    std::array<TrainedSkill, skillCount> m_skills;
    uint16_t m_stamina = 0;
    uint16_t m_regenerationTime = 0;
    uint16_t m_offlineTrainingTime = 0;
    uint16_t m_storeExpBoostTime = 0;
    CombatStats m_combat;

    bool m_known = false;
    bool m_premium = false;
    bool m_serene = false;
    bool m_supplyStashAvailable = false;
    uint8_t m_playerVocation = 0;
    uint8_t m_harmony = 0;
    uint16_t m_blessings = 0;
    uint8_t m_blessingsState = 0;
    std::vector<uint16_t> m_spells;

    std::array<ItemPtr, inventorySlotCount> m_inventory;
    InventoryCounts m_inventoryCounts;
    std::map<uint8_t, uint64_t> m_resourceBalances;

    /// Where each unconfirmed step ends, oldest first.
    std::deque<Position> m_preWalks;
    /// Gives them up when the server takes too long.
    ScheduledEventPtr m_adjustInvalidPosEvent;
    /// In clock milliseconds; 0 for no lock.
    int64_t m_walkLockExpiration = 0;
    bool m_serverWalking = false;
    AutoWalk m_autoWalk;
};
