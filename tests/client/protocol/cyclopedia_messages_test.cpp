/*
 * Checks the character pages of the cyclopedia, which share the opcode da and differ in the page
 * number after it. Long pages are put together with a builder that writes the message and the
 * expected Lua table in step, so the two cannot drift apart. The order of the builder calls is
 * therefore the order of the fields on the wire. Bytes that the client reads and drops are added
 * without a field, and fields that a version does not send are expected as 0 or as an empty list.
 */
#include "support/client_protocol/reader_session.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using enum Feature;

/// The body of a long page and the fields of its table, built side by side with another value for every key.
struct Page {
    /// `keys` has blanks between them; `type` is a prefix of wire(), such as "16" or "d".
    Page& add(std::string_view type, const std::string& keys)
    {
        // Splitting at blanks lets a run of equally wide fields stand in one string, in wire
        // order.
        std::istringstream names(keys);
        for (std::string key; names >> key;) {
            // The counter gives 1, 2, 3 and so on, so two swapped fields show up as two wrong
            // values. Doubles become 1.25, 2.25 and so on, which binary floating point holds
            // exactly. With type 8 the counter must not pass 255.
            const std::string value = fmt::format("{}{}", ++m_last, type == "d" ? ".25" : "");
            raw(fmt::format("{}:{}", type, value), fmt::format("{}={}", key, value));
        }
        return *this;
    }

    /// For keys that the version may not carry; they are 0 then.
    Page& addIf(bool sent, std::string_view type, const std::string& keys)
    {
        if (sent)
            return add(type, keys);
        // Nothing goes into the message and the counter stands still, so the next sent field
        // simply takes the next number.
        std::istringstream names(keys);
        for (std::string key; names >> key;)
            raw("", key + "=0");
        return *this;
    }

    Page& listIf(bool sent, const std::string& key, const std::string& bytes, const std::string& entries)
    {
        // `bytes` must hold the count as well as the entries, since nothing is put in front of
        // them. An unsent list is expected as an empty table, not as a missing key.
        return sent ? raw(bytes, key + "={" + entries + "}") : raw("", key + "={}");
    }

    // Without a field the bytes are part of the message but expected nowhere, which is how dropped
    // values are written.
    Page& raw(const std::string& bytes, const std::string& field = "")
    {
        body += " " + bytes;
        fields += field.empty() ? "" : field + ", ";
        return *this;
    }

    // The last field leaves a comma before the brace, which a Lua table allows.
    std::string table() const { return "{" + fields + "}"; }

    std::string body;
    std::string fields;

private:
    // Starts anew with each Page, so the values of a page do not depend on those built before it.
    int m_last = 0;
};

class CyclopediaMessagesTest : public testing::Test, protected ReaderSession {
protected:
    // Item 121 gets an upgrade classification so that the item summary has an entry that carries a
    // tier.
    CyclopediaMessagesTest()
        : ReaderSession(
              {.version = 1300,
               .extraThings = {{.id = 121, .appearanceFlags = "upgradeclassification { upgrade_classification: 2 }"}}})
    {
    }
};

TEST_F(CyclopediaMessagesTest, PagesThatReportNothing)
{
    const std::string basics = "da 00 00 'Bob' 'Knight' 16:80 01 02 03 04 05 ";
    // The byte after the page number is a status: page 01 with 02 ends there, without any stats.
    // The basic page is read in full and still raises no event; with FourthCoinBalance it has one
    // more byte before the title.
    expectMessages({
        {1300, {}, "da 01 02", {}},
        {1300, {}, "da 0c 00", {}},
        {1300, {}, "da 10 00", {}},
        {1300, {Mounts}, basics + "01 'Title'", {}},
        {1300, {FourthCoinBalance}, basics + "01 01 'Title'", {}},
    });
}

TEST_F(CyclopediaMessagesTest, GeneralStats)
{
    // `percent` and `dropped` are the parts that the features change; everything else in the
    // message stays the same.
    const auto general = [this](const std::vector<Feature>& features, const char* percent, const char* dropped) {
        Page page;
        // 5000000000 is more than 32 bits can hold.
        page.raw("64:5000000000", "xperiencee=5000000000").add("16", "level").raw(percent, "levelPercent=75");
        page.add("16", "baseExpGain").raw(dropped);
        page.add("16", "lowLevelExpBonus XpBoostPercent staminaExpBonus XpBoostBonusRemainingTime");
        page.add("8", "canBuyXpBoost").add("32", "health maxHealth mana maxMana").add("8", "soul");
        page.add("16", "staminaMinutes regenerationCondition offlineTrainingTime speed baseSpeed");
        page.add("32", "capacity baseCapacity freeCapacity").raw("09 09");
        // The percentage of the magic level is passed on as sent, 9999, while the same number in
        // the skill below is divided by 100 and cut to 99.
        page.add("16", "magicLevel baseMagicLevel loyaltyMagicLevel").raw("16:9999", "magicLevelPercent=9999");
        // A skill takes nine bytes: one that is dropped and four 16-bit numbers, of which the 7 is
        // dropped too. So 54 zero bytes make the remaining six of the seven skills. One pair, 4
        // and 500, closes the page.
        page.raw("09 16:300 16:290 16:7 16:9999  54*00  01 04 16:500");
        return MessageCase{
            1300,
            features,
            "da 01 00" + page.body,
            {event("onParseCyclopediaCharacterGeneralStats",
                   page.table() + ", {{300, 290, 99}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "
                                  "{0, 0, 0}}, {{4, 500}}")}};
    };
    // The wide level percentage counts in hundredths: 7550 must give the same 75 as the single
    // byte, with the fraction lost. FourthCoinBalance inserts a 32-bit number that is dropped.
    expectMessages({
        general({}, "8:75", ""),
        general({WideLevelPercent}, "16:7550", ""),
        general({FourthCoinBalance}, "8:75", "32:9"),
    });
}

TEST_F(CyclopediaMessagesTest, CombatStats)
{
    const auto combat = [this](uint16_t version, const std::vector<Feature>& features, int skills,
                               const std::string& lists) {
        Page page;
        // Skills are numbered from 301 upwards, so the expected lists show which id each position
        // is given. The 9 after each is dropped.
        for (int skill = 1; skill <= skills; ++skill)
            page.raw(fmt::format("16:{} 16:9", 300 + skill));
        page.raw("3*16:9 16:1 16:2 16:3 16:4 16:500 16:9").add("8", "haveBlessings").raw("09");
        page.add("16", "weaponMaxHitChance").add("8", "weaponElement weaponElementDamage weaponElementType");
        page.add("16", "armor defense").raw("d:1.5  01 06 16:600  01 16:700 16:800");
        return MessageCase{version,
                           features,
                           "da 02 00" + page.body,
                           {event("onParseCyclopediaCharacterCombatStats",
                                  page.table() + ", 1.5, " + lists + ", {1, 2, 3, 4, 500}, {{6, 600}}, {{700, 800}}")}};
    };
    // FullAdditionalSkills alone brings no skills. With AdditionalSkills alone there are four, and
    // the ids jump from 9 to 11; with both there are six, from 7 to 12. ExtendedSkills fills the
    // second list, with three entries at 1331 and a fourth, id 16, at 1332.
    expectMessages({
        combat(1300, {FullAdditionalSkills}, 0, "{}, {}"),
        combat(1300, {AdditionalSkills}, 4, "{{7, 301}, {8, 302}, {9, 303}, {11, 304}}, {}"),
        combat(1331, {AdditionalSkills, FullAdditionalSkills, ExtendedSkills}, 9,
               "{{7, 301}, {8, 302}, {9, 303}, {10, 304}, {11, 305}, {12, 306}}, {{13, 307}, {14, 308}, {15, 309}}"),
        combat(1332, {ExtendedSkills}, 4, "{}, {{13, 301}, {14, 302}, {15, 303}, {16, 304}}"),
    });
}

TEST_F(CyclopediaMessagesTest, RecordsAndHonours)
{
    // Deaths and kills begin with two 16-bit numbers that are dropped. An achievement with 02 ends
    // there and gets empty texts and a 0; one with 01 goes on with two strings and a byte.
    expectMessages({
        {1300,
         {},
         "da 03 00 16:9 16:9 16:1 32:3000000000 'A rat'",
         {"onCyclopediaCharacterRecentDeaths({{cause='A rat', timestamp=3000000000}})"}},
        {1300,
         {},
         "da 04 00 16:9 16:9 16:1 32:3000000000 'Bob' 02",
         {"onCyclopediaCharacterRecentKills({{description='Bob', status=2, timestamp=3000000000}})"}},
        {1300,
         {},
         "da 05 00 16:300 16:301 16:2  16:400 32:70000 02  16:401 32:80000 01 'a' 'b' 03",
         {"onParseCyclopediaCharacterAchievements(300, 301, {{400, 70000, 2, '', '', 0}, "
          "{401, 80000, 1, 'a', 'b', 3}})"}},
        {1300,
         {},
         "da 0a 00 01 02 03 'Sage' 01 32:70000 'Hero'",
         {"onParseCyclopediaCharacterBadges(1, 2, 3, 'Sage', {{70000, 'Hero'}})"}},
        {1300, {}, "da 0b 00 02 01 03 'a' 'b' 04 05", {"onParseCyclopediaCharacterTitles(2, {{3, 'a', 'b', 4, 5}})"}},
    });
}

TEST_F(CyclopediaMessagesTest, Belongings)
{
    // The summary is split where Soulseals inserts its byte, so both variants share the rest.
    const std::string summaryHead = "da 08 00 32:70000 32:80000 01 'Bless' 02  03 04 ";
    // The list 02 05 ff has its entries raised by 1000: 5 gives 1005 and 255 gives 1255. The list
    // after it, 02 09 09, is read and dropped.
    const std::string summaryTail = "05 02 06  02 05 ff  02 09 09  16:1 16:300 'Bed' 07";
    // `flag` is the one value that differs: true when the extra byte is sent, false without it.
    const auto summary = [](const std::string& flag) {
        return Events{"onParseCyclopediaStoreSummary(70000, 80000, {{'Bless', 2}}, 3, 4, " + flag +
                      ", 5, true, 6, {1005, 1255}, {{300, 'Bed', 7}})"};
    };
    // In the item summary a tier byte follows for item 121 alone; the other ids go straight on to
    // their amount and get tier 0. In the appearances four colour bytes follow the outfits and the
    // mounts, but just when that list has entries. The last list never brings colours.
    expectMessages({
        {1300,
         {},
         "da 06 00 16:2 16:121 03 32:70000 16:112 32:1  16:1 16:60000 32:2  16:0  16:1 16:0 32:3  16:1 16:106 32:4",
         {event("onUpdateCyclopediaCharacterItemSummary",
                "{inventory={{itemId=121, tier=3, amount=70000}, {itemId=112, tier=0, amount=1}}, "
                "store={{itemId=60000, tier=0, amount=2}}, stash={}, depot={{itemId=0, tier=0, amount=3}}, "
                "inbox={{itemId=106, tier=0, amount=4}}}")}},
        {1300,
         {},
         "da 07 00 16:1 16:300 'Mage' 03 02 32:70000 05 06 07 08  16:0  16:1 16:301 'Cat' 01 32:9",
         {event("onParseCyclopediaCharacterAppearances",
                "{lookHead=5, lookBody=6, lookLegs=7, lookFeet=8, "
                "lookMountHead=0, lookMountBody=0, lookMountLegs=0, lookMountFeet=0}, "
                "{{lookType=300, name='Mage', addons=3, type=2, isCurrent=70000}}, {}, "
                "{{lookType=301, name='Cat', type=1, isCurrent=9}}")}},
        {1300,
         {},
         "da 07 00 16:0  16:1 16:300 'Horse' 02 32:1 05 06 07 08  16:0",
         {event("onParseCyclopediaCharacterAppearances",
                "{lookHead=0, lookBody=0, lookLegs=0, lookFeet=0, "
                "lookMountHead=5, lookMountBody=6, lookMountLegs=7, lookMountFeet=8}, "
                "{}, {{mountId=300, name='Horse', type=2, isCurrent=1}}, {}")}},
        {1300, {}, summaryHead + summaryTail, summary("false")},
        {1300, {Soulseals}, summaryHead + "02 " + summaryTail, summary("true")},
        {1300,
         {},
         "da 09 00 00 'Bob' 01 02 03 04 05 01 'Level' '8'",
         {event("onParseCyclopediaCharacterInspection",
                "{inspectionType=3, creatureId=0, inventoryItems={}, playerName='Bob', "
                "outfit={type=1, auxType=0, head=2, body=3, legs=4, feet=5}, "
                "playerDescriptions={{key='Level', value='8'}}}")}},
    });
    // Ids 0 and 60000 in the item summary must not lead to an error message either.
    EXPECT_EQ(log.errors(), Events{});
}

TEST_F(CyclopediaMessagesTest, OffenceStats)
{
    // The versions lie on both sides of the two changes, at 1510 and at 1521. The page is built
    // anew for each, so a field sent too early or too late shifts all that follow.
    for (const uint16_t version : {1509, 1510, 1520, 1521}) {
        const bool detailed = version >= 1510;
        Page page;
        page.add("d", "critChanceTotal critChanceEquipament").addIf(detailed, "d", "critChanceFlat");
        page.add("d", "critChanceImbuement critChanceWheel critChanceConcoction critDamageTotal critDamageEquipament");
        page.addIf(detailed, "d", "critDamageFlat");
        page.add("d", "critDamageImbuement critDamageWheel critDamageConcoction "
                      "lifeLeechTotal lifeLeechEquipament lifeLeechImbuement lifeLeechWheel lifeLeechEventBonus "
                      "manaLeechTotal manaLeechEquipament manaLeechImbuement manaLeechWheel manaLeechEventBonus "
                      "onslaught onslaughtBase onslaughtBonus onslaughtEventBonus cleavePercent");
        // The detailed form has seven numbers and the older one five. The last is 300, so a wrong
        // length shows at the end of the list.
        if (detailed)
            page.raw("6*16:1 16:300", "perfectShotDamage={1, 1, 1, 1, 1, 1, 300}");
        else
            page.raw("4*16:1 16:300", "perfectShotDamage={1, 1, 1, 1, 300}");
        page.add("16", "flatDamage flatDamageBase flatDamageWheel weaponAttack weaponFlatModifier weaponDamage");
        page.add("8", "weaponSkillType").add("16", "weaponSkillLevel weaponSkillModifier").add("8", "weaponElement");
        page.add("d", "weaponElementDamage").add("8", "weaponElementType");
        // One entry for a range of 2; the negative value checks that the sign of a double
        // survives.
        page.raw("01 02 d:-0.5", "weaponAccuracy={{range=2, chance=-0.5}}");

        page.addIf(detailed, "d", "damagePowerfulFoes");
        page.listIf(detailed, "damageSpecificTargets", "16:1 'Fey' d:1.5", "{name='Fey', value=1.5}");
        page.listIf(detailed, "damageElements", "01 03 d:2.5", "{element=3, value=2.5}");
        page.addIf(detailed, "d", "offensiveRuneDamage autoAttackDamage");
        page.listIf(detailed, "critDamageElements", "01 04 d:3.5", "{element=4, value=3.5}");
        page.addIf(detailed, "d", "critDamageOffensiveRunes critDamageAutoAttack");
        page.addIf(detailed, "16", "lifeGainHit manaGainHit lifeGainKill manaGainKill");
        page.listIf(detailed, "extraDamageSkills", "01 05 d:1 d:2", "{skillId=5, valueA=1, valueB=2}");
        page.listIf(detailed, "extraDamageSpells", "01 06 d:3 d:4", "{skillId=6, valueA=3, valueB=4}");
        page.listIf(detailed, "extraHealingSpells", "01 07 d:5 d:6", "{skillId=7, valueA=5, valueB=6}");

        // At 1510 and 1520 these are absent although the rest of the detailed page is there, so
        // they are expected as zeros and an empty list.
        page.addIf(version >= 1521, "d", "damageHighHp damageLowHp armorPenetration");
        page.listIf(version >= 1521, "elementalPierce", "01 08 d:4.5", "{element=8, value=4.5}");
        expectMessages(
            {{version, {}, "da 0d 00" + page.body, {event("onCyclopediaCharacterOffenceStats", page.table())}}});
    }
}

TEST_F(CyclopediaMessagesTest, DefenceStats)
{
    // `dropped` is the 16-bit number that comes with Monks. It reaches no field, so both cases
    // expect the same table.
    const auto defence = [this](const std::vector<Feature>& features, const char* dropped) {
        Page page;
        // The 99 is dropped. Without .25 it would stand out among the generated doubles if it
        // reached a field.
        page.add("d", "dodgeTotal dodgeBase dodgeBonus").raw("d:99").add("d", "dodgeWheel");
        page.add("32", "magicShieldCapacity").add("16", "magicShieldCapacityFlat");
        page.add("d", "magicShieldCapacityPercent").add("16", "reflectPhysical armor").raw(dropped);
        page.add("16", "defense defenseEquipment")
            .add("8", "defenseSkillType")
            .add("16", "shieldingSkill defenseWheel");
        page.add("d", "mitigation mitigationBase mitigationEquipment mitigationShield mitigationWheel");
        page.raw("03 00 04 02 d:-0.5 05", "mitigationCombatTactics=0, resistances={{element=2, value=-0.5}}");
        return MessageCase{
            1500, features, "da 0e 00" + page.body, {event("onCyclopediaCharacterDefenceStats", page.table())}};
    };
    expectMessages({defence({}, ""), defence({Monks}, "16:99")});
}

TEST_F(CyclopediaMessagesTest, MiscellaneousStats)
{
    Page page;
    // One more double follows the momentum values and is dropped; reading it as dodgeTotal would
    // shift the whole page.
    page.add("d", "momentumTotal momentumBase momentumBonus momentumWheel").raw("d:99");
    page.add("d", "dodgeTotal dodgeBase dodgeBonus dodgeWheel");
    page.add("d", "damageReflectionTotal damageReflectionBase damageReflectionBonus");
    page.add("8", "haveBlesses totalBlesses");
    // An entry of concoctions or foods has two bytes between id and duration that are dropped.
    // Different ids and durations in the two lists show if one were taken for the other.
    page.raw("01 16:300 09 09 32:70000", "concoctions={{id=300, duration=70000}}");
    page.raw("01 16:301 09 09 32:80000", "activeFoods={{id=301, duration=80000}}");
    page.raw("01 16:400 01 d:1.5", "weaponProficiencyAugments={{spellId=400, type=1, value=1.5}}");
    // A count of 0 between two filled lists: the next list must start right after this byte.
    page.raw("00", "wheelAugments={}");
    page.raw("01 16:401 02 d:2.5", "equippedAugments={{spellId=401, type=2, value=2.5}}");
    expectMessages({{1500, {}, "da 0f 00" + page.body, {event("onCyclopediaCharacterMiscStats", page.table())}}});
}

} // namespace
