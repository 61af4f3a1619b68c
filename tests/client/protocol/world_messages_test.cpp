/*
 * Checks what world messages do to the map, creatures, items, containers and inventory. A test
 * picks a version and features, sends bytes through the session, and then looks at the client's
 * objects, the Lua events and the log. Many objects are global, so lookFrom() and select() start
 * each scenario afresh, and the fixture empties the registries that tests fill. Some events and
 * map notices come only after dispatchers.poll(). Several tests put another message behind the one
 * under test, because it is understood only if the first was read to its exact end.
 */
#include "client/game/container.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/protocol/thing_records.h"
#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "client/things/effect.h"
#include "client/things/item.h"
#include "client/things/missile.h"
#include "client/things/paperdoll.h"
#include "client/things/paperdoll_manager.h"
#include "framework/core/app_state.h"
#include "framework/net/input_message.h"
#include "support/client_protocol/reader_session.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using enum Feature;

/// Every tile with things, such as "100,100,7: 100 112", sorted.
Events describeMap()
{
    Events tiles;
    for (const TilePtr& tile : g_map.getTiles()) {
        std::string text = tile->getPosition().toString() + ":";
        for (const ThingPtr& thing : tile->getThings())
            text += fmt::format(" {}", thing->getId());
        // A tile without things still ends in the colon and is left out, so an empty result means
        // that no tile holds anything.
        if (!text.ends_with(':'))
            tiles.push_back(text);
    }
    // The order is that of the text, not of the numbers: "100,99,15" comes before "97,97,10".
    // Expected lists have to be written in this order.
    std::ranges::sort(tiles);
    return tiles;
}

class WorldMessagesTest : public testing::Test, protected ReaderSession {
protected:
    WorldMessagesTest()
        : ReaderSession({.version = 1340,
                         .extraThings = {
                             {.id = 120, .appearanceFlags = "show_off_socket: true"},
                             {.id = 121, .appearanceFlags = "upgradeclassification { upgrade_classification: 2 }"},
                             {.id = 122, .appearanceFlags = "clockexpire: true wearout: true deco_kit: true"},
                             {.category = ThingCategory::Effect, .id = 252},
                         }})
    {
    }

    ~WorldMessagesTest() override
    {
        // Both registries are global and would otherwise carry the effects and paperdolls of one
        // test into the next.
        g_attachedEffects.clear();
        g_paperdolls.clear();
    }

    /// A new session whose view is a square of this size.
    void lookFrom(const Position& center, int size, uint16_t version = 860, const std::vector<Feature>& features = {})
    {
        // The session has to be chosen before opcode 33 sets the view, since select() starts a new
        // one. Polling and then taking the events discards what this setup caused, so a test sees
        // only the events of its own messages.
        select(version, features);
        feed(fmt::format("33 8:{0} 8:{0}", size));
        g_map.setCentralPosition(center);
        dispatchers.poll();
        lua.takeEvents();
    }

    /// Makes the map know a monster with the id 7.
    CreaturePtr addMonster(uint16_t version, const std::vector<Feature>& features = {})
    {
        // lookFrom() has to come first because it begins a new session. The monster is also stored
        // as the Lua global "monster", which lets tests record its callbacks and evaluate its
        // getters.
        lookFrom({100, 100, 7}, 9, version, features);
        const auto monster = std::make_shared<Monster>();
        monster->setId(7);
        g_map.addCreature(monster);
        lua.set("monster", monster);
        return monster;
    }

    ItemPtr readItem(uint16_t version, const std::vector<Feature>& features, const std::string& fields)
    {
        // Opcode 78 puts the item into inventory slot 1, from where it is fetched again. Cut
        // versions of the record are tried before the whole one, so each call also checks that the
        // record needs all its bytes.
        select(version, features);
        expectCutsRefused("78 01 " + fields);
        read("78 01 " + fields);
        const ItemPtr item = player->getInventoryItem(1);
        // Callers dereference the result without a check, so an empty slot falls back on
        // Item::create(0).
        return item ? item : Item::create(0);
    }
};

TEST_F(WorldMessagesTest, TheFirstDescriptionPlacesThePlayer)
{
    select(860);
    EXPECT_EQ(feed("33 02 02"), Events{"onMapChangeAwareRange(2, 2)"});
    // Column by column; the run of five empty tiles reaches into the next floor, which is shifted by one.
    const std::string area = " 16:100 16:112 00 ff 16:101 05 ff 16:100 8:24 ff";
    // The view of 2 by 2 on floors 7 to 0 has 32 tiles. Two tiles are filled on floor 7; the run
    // of five then covers its other two and 101,101, 101,102 and 102,101 on floor 6, which puts
    // the next item on 102,102,6. That makes 8 tiles, and the closing run of 24 completes the 32.
    EXPECT_EQ(read("64 100,100,7" + area), Events{"onTeleport(<LocalPlayer>, {x=100, y=100, z=7}, nil)"});
    EXPECT_EQ(describeMap(), (Events{"100,100,7: 100 112", "100,101,7: 101", "102,102,6: 100"}));
    EXPECT_EQ(player->getPosition(), Position(100, 100, 7));
    // These two events are not raised while the message is read, only by the poll. onMapKnown
    // comes with the first description of the session and not with the second one below.
    dispatchers.poll();
    EXPECT_EQ(lua.takeEvents(), (Events{"onMapKnown()", "onMapDescription()"}));

    // A run at the very start stands for one empty tile plus its count, so 31 covers all 32 tiles.
    // The things of the earlier description are gone afterwards.
    EXPECT_EQ(read("64 101,100,7 8:31 ff"),
              Events{"onTeleport(<LocalPlayer>, {x=101, y=100, z=7}, {x=100, y=100, z=7})"});
    EXPECT_EQ(describeMap(), Events{});
    dispatchers.poll();
    EXPECT_EQ(lua.takeEvents(), Events{"onMapDescription()"});
    expectCutsRefused("64 100,100,7" + area);
}

TEST_F(WorldMessagesTest, AFloorDescriptionMovesTheCentreOnlyForThePlayersFloor)
{
    lookFrom({100, 100, 7}, 1);
    // The floor byte is 05 while the player is on 7, so the tile is shifted by 7 - 5 = 2 in x and
    // y, to 102,102,5. No teleport is reported, because the centre stays.
    EXPECT_EQ(read("4b 100,100,7 05 16:100 00 ff"), Events{});
    EXPECT_EQ(describeMap(), Events{"102,102,5: 100"});

    // The hook looks up the destination while the event is running. The nil expected at the end
    // means that the centre moves before the new tile is in place.
    lua.run("function g_game.onTeleport(_, to) tileAtTeleport = g_map.getTile(to) end");
    read("4b 200,200,7 07 16:101 00 ff");
    EXPECT_EQ(describeMap(), Events{"200,200,7: 101"});
    EXPECT_EQ(lua.eval("tileAtTeleport"), "nil");
}

TEST_F(WorldMessagesTest, StepsAndFloorChangesBringTheirTiles)
{
    struct Case {
        Position from;
        int viewSize;
        std::string fields;
        Position to;
        Events tiles;
    };
    // A step brings one edge of the view, three tiles on each of eight floors, 24 in all. The
    // leading run covers two of them, the item lands on the third, and 21 complete the count.
    // Stepping north to y 99 gives the row y 98 with x 99 to 101, hence 101,98,7.
    const std::string slice = " 01 ff 16:100 8:21 ff";
    // Underground, the floors run from two above to two below: at 14 they are 12 to 15, so the
    // item after the run of two lies on 15. Coming up from 8 to 7 brings floors 5 to 0, and going
    // down from 7 to 8 brings 8 to 10. Other floor changes bring one floor or none, as from 13 to
    // 14, since 16 does not exist. In the view around 0,0 the first tile is -1,-1; its item is
    // read but not placed.
    for (const Case& test : std::vector<Case>{
             {{100, 100, 7}, 3, "65" + slice, {100, 99, 7}, {"101,98,7: 100"}},
             {{100, 100, 7}, 3, "66" + slice, {101, 100, 7}, {"102,101,7: 100"}},
             {{100, 100, 7}, 3, "67" + slice, {100, 101, 7}, {"101,102,7: 100"}},
             {{100, 100, 7}, 3, "68" + slice, {99, 100, 7}, {"98,101,7: 100"}},
             {{100, 100, 14}, 1, "66 16:100 02 ff 16:101 00 ff", {101, 100, 14}, {"100,99,15: 101", "103,102,12: 100"}},
             {{0, 0, 7}, 3, "64 0,0,7 16:100 03 ff 16:101 8:67 ff", {0, 0, 7}, {"0,0,7: 101"}},
             {{100, 100, 8}, 1, "be 16:100 04 ff 16:101 00 ff", {101, 101, 7}, {"103,103,5: 100", "108,108,0: 101"}},
             {{100, 100, 10}, 1, "be 16:100 00 ff", {101, 101, 9}, {"103,103,7: 100"}},
             {{100, 100, 7}, 1, "be", {101, 101, 6}, {}},
             {{100, 100, 7}, 1, "bf 16:100 01 ff 16:101 00 ff", {99, 99, 8}, {"97,97,10: 101", "99,99,8: 100"}},
             {{100, 100, 8}, 1, "bf 16:100 00 ff", {99, 99, 9}, {"97,97,11: 100"}},
             {{100, 100, 13}, 1, "bf", {99, 99, 14}, {}},
             {{100, 100, 7}, 0, "64 100,101,7", {100, 101, 7}, {}},
         }) {
        SCOPED_TRACE(test.from.toString() + " " + test.fields);
        lookFrom(test.from, test.viewSize);
        read(test.fields);
        EXPECT_EQ(g_map.getCentralPosition(), test.to);
        EXPECT_EQ(describeMap(), test.tiles);
    }

    // With this feature the message itself gives the position before the change. Going up from
    // 50,50,5 shifts the centre by one in x and y, to 51,51,4.
    lookFrom({100, 100, 7}, 1, 1098, {MapMovePosition});
    EXPECT_EQ(read("be 50,50,5"), Events{"onTeleport(<LocalPlayer>, {x=51, y=51, z=4}, {x=50, y=50, z=4})"});
    // There is no floor above 0 or below 15, so both messages are logged and the centre keeps its
    // last valid value.
    EXPECT_EQ(feed("be 50,50,0"), Events{});
    EXPECT_EQ(feed("bf 50,50,15"), Events{});
    EXPECT_EQ(log.count("invalid floor"), 2);
    EXPECT_EQ(g_map.getCentralPosition(), Position(51, 51, 4));
}

TEST_F(WorldMessagesTest, SingleTilesAndThingsChange)
{
    lookFrom({100, 100, 7}, 9, 1098, {TilePrefix, AddThingStackPosition});
    read("69 100,100,7 16:0 16:100 16:112 00 ff");
    // With AddThingStackPosition a byte after the position gives the place in the stack. 111 goes
    // in at 2, before 112, then 110 replaces 112's predecessor?
    read("6a 100,100,7 02 16:111");
    read("6b 100,100,7 01 16:110");
    EXPECT_EQ(describeMap(), Events{"100,100,7: 100 110 111"});
    read("6c 100,100,7 02");
    EXPECT_EQ(log.errors(), Events{});

    // None of these finds its target: the tile has no fifth place, ff ff announces a creature id
    // in place of a position and 99 is unknown, and the thing at place 0 is an item, which cannot
    // be moved as a creature. The tile has to stay as it was.
    read("6b 100,100,7 05 16:112");
    read("6c ff ff 32:99");
    read("6d 100,100,7 00 101,100,7");
    EXPECT_EQ(describeMap(), Events{"100,100,7: 100 110"});
    for (const char* error : {"no thing at pos:100,100,7, stackpos:5", "parseTileTransformThing: no thing",
                              "getMappedThing: no creature with id 99", "parseTileRemoveThing: no thing",
                              "parseCreatureMove: no creature found to move"})
        EXPECT_TRUE(log.contains(error)) << error;

    read("69 100,100,7 16:0 11*16:112 00 ff");
    EXPECT_EQ(log.count("too many things, pos=100,100,7, stackpos=11"), 1);
}

TEST_F(WorldMessagesTest, ItemRecordsFollowTypeAndFeatures)
{
    // In 1280 the byte ff stands between the id and the count, while 1281 has none although the
    // feature is on. WideCounts makes the count 16 bits, so 900 fits.
    EXPECT_EQ(readItem(1280, {CreatureTypesAndMarks}, "16:106 ff 09")->getCount(), 9);
    EXPECT_EQ(readItem(1281, {CreatureTypesAndMarks, WideCounts}, "16:106 16:900")->getCount(), 900);
    EXPECT_EQ(readItem(860, {}, "16:108 03")->getCountOrSubType(), 3);
    EXPECT_EQ(readItem(1098, {ItemAnimationPhase}, "16:110 fe")->getId(), 110U);
    // The tier byte 04 is there because item 121 is classified in the fixture. ItemAnimationPhase
    // is on too but adds no byte for this item, whereas item 110 above has one.
    EXPECT_EQ(readItem(1300, {ItemTiers, ItemAnimationPhase}, "16:121 04")->getTier(), 4);
    EXPECT_EQ(readItem(1300, {ItemShaders, ItemTooltips}, "16:112 'Glow' 'Sharp'")->getTooltip(), "Sharp");
    // Item 122 has the flags for expiry, wear and decoration, so its record holds a duration and a
    // byte, charges and a byte, and then a 16-bit value.
    const ItemPtr ring = readItem(1300, {ItemDuration, ItemCharges, DecorationKits}, "16:122 32:60 01 32:5 01 16:9");
    EXPECT_EQ(ring->getDurationTime(), 60U);
    EXPECT_EQ(ring->getCharges(), 5U);

    // A look other than 0 brings five more bytes and a mount other than 0 four; with both at 0
    // those bytes are missing. With PodiumItemLook a look of 0 is followed by an item id. These
    // calls check the length only, through the refused cuts.
    readItem(1300, {ItemPodium}, "16:120 16:1 5*00 16:3 4*00 02 01");
    readItem(1300, {ItemPodium}, "16:120 16:0 16:0 02 01");
    readItem(1300, {ItemPodium, PodiumItemLook}, "16:120 16:0 16:112 16:0 02 01");

    const std::vector flags{ContainerLootFlags, ContainerAmmoCount};
    // Each flag byte says whether a 32-bit value follows. The first value, 9, is not the
    // ammunition; the second, 40, is.
    EXPECT_EQ(readItem(1300, flags, "16:107 01 32:9 01 32:40")->getAmmoCount(), 40U);
    EXPECT_EQ(readItem(1300, flags, "16:107 00 00")->getAmmoCount(), 0U);
    // The kind byte decides how many 32-bit values follow, from none to two in this list. Kind 09
    // has one in 1331 and two in 1332, and kind 0b grows from two to three, with the ammunition
    // staying second.
    for (const char* kind : {"00", "01 32:1", "03 2*32:1", "08 32:1", "09 32:1", "0c"})
        readItem(1331, {ContainerKinds}, std::string("16:107 ") + kind);
    readItem(1332, {ContainerKinds}, "16:107 09 2*32:1");
    EXPECT_EQ(readItem(1331, {ContainerKinds}, "16:107 02 32:40")->getAmmoCount(), 40U);
    EXPECT_EQ(readItem(1331, {ContainerKinds}, "16:107 0b 32:1 32:40")->getAmmoCount(), 40U);
    EXPECT_EQ(readItem(1332, {ContainerKinds}, "16:107 0b 32:1 32:40 32:2")->getAmmoCount(), 40U);
    // Kind 04 carries no values but gives the item a permanent effect. It needs effect 252, which
    // is why the fixture defines that thing.
    const auto effects = readItem(1332, {ContainerKinds}, "16:107 04")->getAttachedEffects();
    ASSERT_EQ(effects.size(), 1U);
    EXPECT_TRUE(effects[0]->getThingId() == 252 && effects[0]->isPermanent());
}

TEST_F(WorldMessagesTest, OutfitRecordsReplaceWhatDoesNotExist)
{
    // A look type of 0 is followed by an item id, and id 0 there means invisible. An unknown item
    // or look type becomes 0 and is logged.
    const auto outfitOf = [](const char* fields) { return getOutfit(*messageOf(wire(fields)), true); };
    EXPECT_TRUE(outfitOf("00 16:0").isInvisible());
    EXPECT_EQ(outfitOf("00 16:112").auxId, 112);
    EXPECT_EQ(outfitOf("00 16:9999").auxId, 0);
    EXPECT_EQ(outfitOf("8:200 4*00").id, 0);
    EXPECT_TRUE(log.contains("invalid outfit looktypeex 9999"));
    EXPECT_TRUE(log.contains("invalid outfit looktype 200"));
}

TEST_F(WorldMessagesTest, OldServersTellTheKindOfACreatureByItsId)
{
    lookFrom({100, 100, 7}, 9, 853);
    // Version 853 sends no type byte, so the id alone decides. The values sit on the borders:
    // 0x0FFFFFFF is still an npc and 0x10000000 already a player, monsters begin at 0x40000000,
    // and 0x80000000 is an npc again. The player's own id is recognised before its range counts.
    for (const auto& [id, kind] : std::vector<std::pair<uint32_t, std::string>>{{0x0FFFFFFF, "<Npc>"},
                                                                                {0x10000000, "<Player>"},
                                                                                {playerId, "<LocalPlayer>"},
                                                                                {0x40000000, "<Monster>"},
                                                                                {0x80000000, "<Npc>"}}) {
        read(fmt::format("6a 100,100,7 16:97 32:0 32:{} 'Bob' 64 02 01 4*00 00 00 16:200 00 00", id));
        EXPECT_EQ(lua.eval(fmt::format("g_map.getCreatureById({})", id)), kind);
    }
    EXPECT_TRUE(player->isKnown());
    EXPECT_FALSE(player->isPassable());

    select(910);
    // With its id reset to 0, the player takes the id 5 from the record.
    player->setId(0);
    read("8b 32:0 00 16:97 32:1 32:5 00 'Tester' 64 02 01 4*00 00 00 16:200 00 00 00");
    EXPECT_EQ(player->getId(), 5U);
    // Type 09 does not exist, so creature 6 is not added. The next record uses 98, the form for a
    // known creature, and therefore fails as well.
    read("8b 32:0 00 16:97 32:5 32:6 09 'Odd' 64 02 01 4*00 00 00 16:200 00 00 00");
    read("8b 32:0 00 16:98 32:6 64 02 01 4*00 00 00 16:200 00 00 00");
    EXPECT_TRUE(g_map.getCreatures().empty());
    EXPECT_TRUE(log.contains("creature type is invalid"));
    EXPECT_TRUE(log.contains("server said that a creature is known, but it's not"));
}

TEST_F(WorldMessagesTest, ADescriptionAppliesItsFieldsInOrder)
{
    const CreaturePtr monster = addMonster(1098, {WideLookTypes, OutfitAddons, Mounts, CreatureEmblems,
                                                  CreatureTypesAndMarks, CreatureIcons, CapitalizedNames});
    // Recording onCreate shows that it is not called: the record uses 97, the form for a new
    // creature, but id 7 is already on the map and the existing object is updated. The fixed order
    // of the other callbacks is part of the check.
    lua.record("monster", {"onCreate", "onHealthPercentChange", "onSpeedChange", "onSkullChange", "onShieldChange",
                           "onEmblemChange", "onTypeChange", "onIconChange"});
    const std::string record = "8b 32:7 00 16:97 32:7 32:7 01 'cave rat' 8:80 03 16:2 01 02 03 04 01 16:3 05 06 16:200 "
                               "01 02 03 01 04 8:30 16:0 00";
    Events names;
    // The text is cut at the first comma or bracket, which keeps the callback's name and its first
    // argument, the new value, and drops the old one.
    for (const std::string& event : read(record))
        names.push_back(event.substr(0, event.find_first_of(",)")));
    EXPECT_EQ(names, (Events{"onHealthPercentChange(80", "onSpeedChange(200", "onSkullChange(1", "onShieldChange(2",
                             "onEmblemChange(3", "onTypeChange(1", "onIconChange(4"}));
    EXPECT_EQ(monster->getName(), "Cave Rat");
    EXPECT_EQ(monster->getLight(), (Light{5, 6}));
    EXPECT_EQ(lua.eval("monster:getOutfit().feet, monster:getOutfit().addons, monster:getOutfit().mount"), "4, 1, 3");
    EXPECT_TRUE(monster->isPassable() && monster->isStaticSquareVisible());
    expectCutsRefused(record);

    // Zeros clear neither type nor icon, and a direction that does not exist is passed over.
    EXPECT_EQ(read("8b 32:7 00 16:98 32:7 8:80 09 16:2 5*00 16:0 00 00 16:200 01 00 00 00 ff 16:0 01"),
              Events{"onShieldChange(0)"});
    // The 03 of the first record meant west, and 09 has not changed it. Health 80, speed 200 and
    // skull 1 were sent again with equal values, so of the recorded callbacks only the shield's
    // was called.
    EXPECT_EQ(monster->getDirection(), Qvn::West);
    EXPECT_FALSE(monster->isPassable() || monster->isStaticSquareVisible());

    // The short form 99 holds just a direction and the byte for blocking, where 00 means passable.
    read("8b 32:7 00 16:99 32:7 01 00");
    EXPECT_EQ(monster->getDirection(), Qvn::East);
    EXPECT_TRUE(monster->isPassable());
}

TEST_F(WorldMessagesTest, NewDescriptionsCarryMastersAndAttachments)
{
    select(1340, {CreatureTypesAndMarks, Paperdolls, CreatureShaders, CreatureAttachedEffects});
    g_paperdolls.registerPaperdoll(4, TestLook::human);
    for (const uint16_t id : {8, 9})
        g_attachedEffects.registerByThing(id, "spark", TestEffect::spark, ThingCategory::Effect);
    // Everything behind the name is the same in the three records below except for the allegiance,
    // which is the type with what belongs to it, and the list of attached effects.
    const auto rest = [](std::string_view allegiance, std::string_view effects) {
        return fmt::format(" 64 02 02 4*00 00 00 16:200 01 05 06 16:7 00 00 {} ff 00 00 01 16:4 ff 5*00 '' '' {}",
                           allegiance, effects);
    };

    // Type 03 is followed by a master id. Since 99 is not the player, the type becomes 4. Effect 8
    // is listed twice but attached once.
    read("8b 32:0 00 16:97 32:0 32:7 03 32:99 'Imp'" + rest("03 32:99", "02 16:8 16:8"));
    const CreaturePtr summon = g_map.getCreatureById(7);
    ASSERT_TRUE(summon && summon->isMonster());
    EXPECT_EQ(summon->getType(), 4);
    EXPECT_EQ(summon->getMasterId(), 99U);
    EXPECT_EQ(summon->getIcons(), (std::vector{CreatureIcon{5, 6, 7}}));
    EXPECT_EQ(summon->getAttachedEffects().size(), 1U);

    // Now the master is the player, so the type stays 3. The effect list replaces the old one: 9
    // is attached and 8 is gone. The paperdoll, sent a second time, is still worn only once.
    read("8b 32:0 00 16:98 32:7" + rest(fmt::format("03 32:{}", playerId), "01 16:9"));
    EXPECT_EQ(summon->getType(), 3);
    EXPECT_EQ(summon->getPaperdolls().size(), 1U);
    EXPECT_TRUE(summon->getAttachedEffectById(9) && !summon->getAttachedEffectById(8));

    // Type 00 is followed by a vocation byte instead of a master id.
    read("8b 32:0 00 16:98 32:7" + rest("00 05", "00"));
    EXPECT_EQ(summon->getVocation(), 5);
}

TEST_F(WorldMessagesTest, UpdatesChangeAKnownCreatureAndAreReadForAnUnknownOne)
{
    struct Case {
        uint16_t version;
        std::string fields;
        std::function<bool(const Creature&)> holds;
    };
    // Layouts change between neighbouring versions: 1059 puts the base speed before the speed, and
    // 1076 puts a kind before the colour of a square. Colour 0 is then shown as colour 1. Subtype
    // 05 of opcode 8b has no fields here and changes nothing, and an unknown shader name leaves
    // the id at 0.
    for (const Case& test : std::vector<Case>{
             {860, "8c 32:7 8:40", [](auto& it) { return it.getHealthPercent() == 40; }},
             {860, "8d 32:7 05 06",
              [](auto& it) {
                  return it.getLight() == Light{5, 6};
              }},
             {860, "8e 32:7 02 01 02 03 04", [](auto& it) { return it.getOutfit().legs == 3; }},
             {1058, "8f 32:7 16:300", [](auto& it) { return it.getSpeed() == 300; }},
             {1059, "8f 32:7 16:200 16:300", [](auto& it) { return it.getBaseSpeed() == 200 && it.getSpeed() == 300; }},
             {860, "90 32:7 02", [](auto& it) { return it.getSkull() == 2; }},
             {860, "91 32:7 02", [](auto& it) { return it.getShield() == 2; }},
             {860, "92 32:7 00", [](auto& it) { return it.isPassable(); }},
             {1098, "95 32:7 02", [](auto& it) { return it.getType() == 2; }},
             {1280, "86 32:7 8:30", [](auto& it) { return it.isTimedSquareVisible(); }},
             {1075, "93 32:7 02", [](auto& it) { return it.isTimedSquareVisible(); }},
             {1076, "93 32:7 02 00", [](auto& it) { return it.getStaticSquareColor() == Color::from8bit(1); }},
             {1300, "8b 32:7 8:12 04", [](auto& it) { return it.getVocation() == 4; }},
             {1300, "8b 32:7 8:14 01 01 02 16:3", [](auto& it) { return it.getIcons().size() == 1; }},
             {1300, "8b 32:7 05", [](auto& it) { return it.getVocation() == 0; }},
             {860, "36 32:7 'Unknown'", [](auto& it) { return it.getShaderId() == 0; }},
             {860, "38 32:7 02", [](auto& it) { return it.getTyping(); }},
         }) {
        const CreaturePtr monster = addMonster(test.version);
        read(test.fields);
        EXPECT_TRUE(test.holds(*monster)) << test.fields;
        // The same bytes are sent once more without the monster on the map. They must still be
        // read in full, or the messages behind them would be misread.
        expectMessages({{test.version, {}, test.fields, {}}});
    }

    const CreaturePtr monster = addMonster(1300);
    // The second pair names creature 8, which does not exist. Its fields are consumed but raise no
    // event, so two events are left.
    EXPECT_EQ(feed("8b 32:7 8:15 02 09 94 32:7 16:300 8b 32:8 8:15 02 09 94 32:8 16:300"),
              (Events{"onCreatureEchoState(<Monster>, true, 9)", "onPlayerHelpersUpdate(300)"}));
    // Kind 01 asks for a timed square and 02 for a static one; after kind 00 neither is visible.
    feed("93 32:7 01 05 93 32:7 02 05 93 32:7 00 05");
    EXPECT_FALSE(monster->isTimedSquareVisible() || monster->isStaticSquareVisible());
}

TEST_F(WorldMessagesTest, EffectsAndPaperdollsAreAttachedAndDetached)
{
    const CreaturePtr monster = addMonster(1098);
    g_attachedEffects.registerByThing(8, "spark", TestEffect::spark, ThingCategory::Effect);
    // Only effect 8 is registered, so the request for 9 attaches nothing.
    feed("34 32:7 16:8 34 32:7 16:9");
    EXPECT_EQ(monster->getAttachedEffects().size(), 1U);
    read("35 32:7 16:8");
    EXPECT_FALSE(monster->hasAttachedEffects());

    for (const uint16_t id : {1, 2, 3})
        g_paperdolls.registerPaperdoll(id, TestLook::human);
    // Paperdoll 1 is sent twice and the first colours, 9 for the head and 5 for the feet, remain.
    // Paperdoll 99 is not registered and is not worn.
    read("3c 32:7 16:1 ff 05 09 00 00 00 ''");
    read("3c 32:7 16:1 ff 07 00 00 00 00 ''");
    read("3c 32:7 16:99 ff 5*00 'Glow'");
    ASSERT_EQ(monster->getPaperdolls().size(), 1U);
    const PaperdollPtr worn = monster->getPaperdolls()[0];
    EXPECT_EQ((std::array{worn->getPriority(), worn->getHeadColor(), worn->getFeetColor()}),
              (std::array<uint8_t, 3>{1, 9, 5}));
    // The worn paperdoll is a separate object, so its colours must not show up in the registered
    // one.
    EXPECT_EQ(g_paperdolls.getById(1)->getHeadColor(), 0);

    // Mode 01 removes both paperdolls that were put on with 03 and leaves the first, while mode 00
    // removes by 16-bit id.
    feed("3c 32:7 16:2 03 5*00 '' 3c 32:7 16:3 03 5*00 '' 3d 32:7 01 03 02");
    EXPECT_EQ(monster->getPaperdolls(), std::vector{worn});
    read("3d 32:7 00 16:1");
    EXPECT_TRUE(monster->getPaperdolls().empty());
    read("3d 32:8 00 16:1");
    EXPECT_TRUE(log.contains("could not get creature with id 8"));
}

TEST_F(WorldMessagesTest, EffectsAndMissilesAppearAndInvalidOnesAreDropped)
{
    // Either switch would admit only one effect to a tile.
    g_appState.optimize(false);
    g_appState.forceEffectOptimization(false);
    const Position here(100, 100, 7);
    const auto effectsAfter = [&](uint16_t version, const std::vector<Feature>& features, const std::string& fields) {
        lookFrom(here, 9, version, features);
        // Item 100 is added first so that the tile exists. The closing 7f is a message of its own,
        // and its event proves that the effect fields were read exactly to their end.
        EXPECT_EQ(feed("6a 100,100,7 16:100 " + fields + " 7f"), Events{"onCloseTrade()"}) << fields;
        std::vector<uint32_t> ids;
        for (const EffectPtr& effect : g_map.getTile(here)->getEffects())
            ids.push_back(effect->getId());
        std::ranges::sort(ids);
        return ids;
    };
    using Ids = std::vector<uint32_t>;
    // Up to 750 the id is sent one lower, so 00 means effect 1. From 751 it is sent as it is, and
    // 00 is invalid.
    EXPECT_EQ(effectsAfter(750, {}, "83 100,100,7 00"), Ids{1});
    EXPECT_EQ(effectsAfter(751, {}, "83 100,100,7 00"), Ids{});
    EXPECT_TRUE(log.contains("invalid effect id 0"));
    EXPECT_EQ(effectsAfter(1202, {WideEffectIds}, "83 100,100,7 16:13"), Ids{13});
    // Entries 03 01 and 03 0d create effects 1 and 13. Effect 0 and missile 63 hex, which is 99,
    // are dropped, and 09 is passed over as an entry without fields. Reading has to go on after
    // each of them until the 00 that ends the list.
    EXPECT_EQ(
        effectsAfter(1203, {}, "83 100,100,7 01 03 02 03 03 01 09 03 00 04 63 01 01 06 01 16:3 07 00 01 16:3 03 0d 00"),
        (Ids{1, 13}));
    EXPECT_TRUE(log.contains("invalid missile id 99"));
    // Of the effects 1 and 13 the first is removed again. Id 0 is warned about, but a position
    // without a tile is ignored silently.
    EXPECT_EQ(effectsAfter(1320, {}, "83 100,100,7 03 01 03 0d 00 84 100,100,7 01 84 100,100,7 00 84 5,5,5 01"),
              Ids{13});
    EXPECT_EQ(log.warnings(), Events{"[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type 0"});

    // Both listed missiles have the offset -2 in x. Entry 05 flies from there to the tile, so to
    // the east, and entry 04 flies from the tile, so to the west. Opcode 85 gives both ends, and a
    // growing y means south.
    effectsAfter(1400, {WideEffectListIds, EffectSources, WideMissileIds},
                 "83 100,100,7 03 16:1 02 05 16:1 8:-2 00 03 04 16:1 8:-2 00 00 00 85 100,100,7 100,103,7 16:1");
    EXPECT_EQ(g_map.getTile(here)->getEffects().at(0)->getSource(), EffectSource::OtherPlayerSpell);
    const std::vector<MissilePtr>& missiles = g_map.getFloorMissiles(7);
    ASSERT_EQ(missiles.size(), 3U);
    EXPECT_EQ(missiles[0]->getSource(), EffectSource::CreatureSpell);
    EXPECT_EQ((std::array{missiles[0]->getDirection(), missiles[1]->getDirection(), missiles[2]->getDirection()}),
              (std::array{Qvn::East, Qvn::West, Qvn::South}));
}

TEST_F(WorldMessagesTest, ContainersOpenChangeAndClose)
{
    lua.run(R"(function contents()
        local bag, ids = g_game.getContainer(2), {}
        for index, item in ipairs(bag:getItems()) do ids[index] = item:getId() end
        return bag:getName(), bag:getCapacity(), bag:hasParent(), bag:isUnlocked(), bag:hasPages(), bag:getFirstIndex(), ids
    end)");
    expectMessages({{860, {}, "6e 02 16:107 'Bag' 08 01 02 16:106 05 16:112", {}}});
    // The items 106 and 112 become 111, 106, 112 by the insertion at the front, then 111, 110, 112
    // by the change of slot 1, and 111, 110 by the removal of slot 2. Container 9 is not open, so
    // its item is ignored.
    feed("70 02 16:111 71 02 01 16:110 72 02 02 70 09 16:111");
    EXPECT_EQ(lua.eval("contents()"), "'Bag', 8, true, true, false, 0, {111, 110}");
    read("6f 02");
    EXPECT_TRUE(g_game.getContainers().empty());

    expectMessages({{1340,
                     {ContainerPages, ContainerFilters},
                     "6e 02 16:107 'Box' 02 00 01 00 01 16:400 16:300 02 16:112 16:110 00 01 05 'All' 00 00",
                     {}}});
    // With pages, slots count from the first index 300, so 301 is the second item shown. Removing
    // slot 300 also brings the item that moves up at the end of the page, 106 with a count of 9.
    feed("71 02 16:301 16:111 72 02 16:300 16:106 09");
    EXPECT_EQ(lua.eval("contents()"), "'Box', 2, false, false, true, 300, {111, 106}");
    // An id of 0 means that no item moves up. That leaves 106 alone, and 112 is then added as slot
    // 301.
    feed("72 02 16:300 16:0 70 02 16:301 16:112");
    EXPECT_EQ(lua.eval("select(7, contents())"), "{106, 112}");

    feed("78 03 16:107 78 04 16:112 79 03");
    EXPECT_EQ(lua.eval("player:getInventoryItem(3), player:getInventoryItem(4)"), "nil, <Item>");
    EXPECT_EQ(log.errors(), Events{});
}

TEST_F(WorldMessagesTest, InventoryCountsAreSummedByItemAndTier)
{
    lua.record("g_game", {"updateInventoryItems"});
    const Events updated{"updateInventoryItems()"};
    // The top two bits of the first byte give the length: 00 one byte, 01 two, otherwise four. So
    // 7f ff is 0x3FFF, or 16383, and 80 01 00 02 is 0x010002, or 65538. In the long form only the
    // last three bytes count, as ff 00 00 05 gives 5.
    for (const auto& [packed, count] : std::vector<std::pair<std::string, uint32_t>>{
             {"3f", 63}, {"40 01", 1}, {"7f ff", 16383}, {"80 01 00 02", 65538}, {"ff 00 00 05", 5}}) {
        expectMessages({{1500, {}, "f5 16:1 16:112 00 " + packed, updated}});
        EXPECT_EQ(player->getInventoryCount(112, 0), count);
    }
    // 300 entries of 16777215 add up to 5033164500, more than 32 bits hold. The sum has to stop at
    // the maximum and not wrap round.
    std::string huge = "f5 16:300";
    for (int entry = 0; entry < 300; ++entry)
        huge += " 16:112 00 80 ff ff ff";
    read(huge);
    EXPECT_EQ(player->getInventoryCount(112, 0), 0xFFFFFFFFU);

    // 1499 still sends plain 16-bit counts. The two entries for item 112 with tier 0 give 5 + 7 =
    // 12, and item 121 is kept under its tier 3.
    expectMessages({{1499, {}, "f5 16:3 16:112 00 16:5 16:112 03 16:7 16:121 03 16:300", updated}});
    // A list above the limit is skipped whole: 10001 entries of five bytes are 50005 bytes, after
    // which 7f is read as usual. The counts from the message before remain.
    EXPECT_EQ(feed("f5 16:10001 50005*7c 7f"), Events{"onCloseTrade()"});
    EXPECT_EQ(log.warnings(), Events{"[parsePlayerInventory]: inventory size 10001 exceeds maximum allowed 10000"});
    EXPECT_EQ(player->getInventoryCount(112, 0), 12U);
    EXPECT_EQ(player->getInventoryCount(121, 3), 300U);
}

} // namespace
