/*
 * Plays server messages about containers into the game and checks what Lua hears, which items
 * remain and what is logged. The fixture's Lua handlers write events as text into one list, and
 * takeHeard hands that list over and empties it. A test therefore has to drop the events of its
 * own setup before the change it measures. The last test lets a handler end the session in the
 * middle of a change.
 */
#include "client/game/container.h"

#include "client/things/item.h"
#include "support/client_game/test_session.h"

#include <gmock/gmock.h>

using testing::IsEmpty;

namespace {

/// Stacks of coins are told apart by their counts.
ItemPtr coins(int count)
{
    ItemPtr item = Item::create(TestItem::coins);
    item->setCount(count);
    return item;
}

class Containers : public testing::Test {
protected:
    Containers()
    {
        // A nil at the end drops out of the joined text, so opening without a previous container
        // is heard as "open bag" with nothing after the name.
        s.lua.run(R"(
            heard = {}
            local function hear(...) table.insert(heard, table.concat({...}, ' ')) end
            function Container:onSizeChange(size) hear('size', size) end
            function Container:onAddItem(index, item) hear('add', index, item:getCount()) end
            function Container:onRemoveItem(index, item) hear('remove', index, item:getCount()) end
            function Container:onUpdateItem(index, item, old) hear('update', index, item:getCount(), old:getCount()) end
            function Container:onOpen(previous) hear('open', self:getName(), previous and previous:getName()) end
            function Container:onClose() hear('close', self:getName()) end
            function takeHeard()
                local text = table.concat(heard, ', ')
                heard = {}
                return text
            end)");
    }

    std::string takeHeard()
    {
        // eval gives a Lua string back in quotes, which are cut off here.
        const std::string quoted = s.lua.eval("takeHeard()");
        return quoted.substr(1, quoted.size() - 2);
    }

    TestSession s;
};

} // namespace

TEST_F(Containers, ItemsComeAndGoOnAPageOfThree)
{
    const ContainerInfo plain{.id = 2, .capacity = 3, .size = 0};
    // The page starts at slot 3 and holds three items, so slots 3 to 5 are on it and an event's
    // index is the slot minus 3.
    const ContainerInfo paged{.id = 2, .capacity = 3, .hasPages = true, .size = 9, .firstIndex = 3};
    const auto add = [](int slot) { return [slot] { g_game.processContainerAddItem(2, slot, coins(9)); }; };
    const auto update = [](int slot) { return [slot] { g_game.processContainerUpdateItem(2, slot, coins(9)); }; };
    // With pull the message brings along the item that moves up from the next page to fill the
    // gap.
    const auto remove = [](int slot, bool pull = false) {
        return [=] { g_game.processContainerRemoveItem(2, slot, pull ? coins(9) : nullptr); };
    };

    struct Case {
        ContainerInfo info;
        int held;
        std::function<void()> change;
        /// Empty for a change that is refused.
        std::string heard;
        std::vector<int> page;
    };
    // A full page gives up its last item before an addition, while a pulled item is added before
    // the removal, under the index it has afterwards. The last size announced counts from the size
    // before the change: 9 goes to 8 and then to 10, not back to 9. Additions off the page, and
    // removals behind it, change the size alone. An addition that would leave a gap is refused, as
    // are removals before the page and updates off it.
    const Case cases[] = {
        {plain, 2, add(0), "size 1, add 0 9", {9, 1, 2}},
        {plain, 2, add(2), "size 1, add 2 9", {1, 2, 9}},
        {plain, 1, add(2), "", {1}},
        {plain, 3, add(3), "", {1, 2, 3}},
        {plain, 3, add(0), "size 0, remove 2 3, size 1, add 0 9", {9, 1, 2}},
        {plain, 3, remove(1), "size 0, remove 1 2", {1, 3}},
        {plain, 2, remove(2), "", {1, 2}},
        {paged, 3, add(5), "size 8, remove 2 3, size 10, add 2 9", {1, 2, 9}},
        {paged, 3, add(6), "size 10", {1, 2, 3}},
        {paged, 3, add(2), "size 10", {1, 2, 3}},
        {paged, 1, add(5), "", {1}},
        {paged, 3, remove(3, true), "size 10, add 2 9, size 8, remove 0 1", {2, 3, 9}},
        {paged, 1, remove(3, true), "size 10, add 0 9, size 8, remove 0 1", {9}},
        {paged, 3, remove(6), "size 8", {1, 2, 3}},
        {paged, 3, remove(2), "", {1, 2, 3}},
        {paged, 3, update(5), "update 2 9 3", {1, 2, 9}},
        {paged, 3, update(2), "", {1, 2, 3}},
        {paged, 3, update(6), "", {1, 2, 3}},
    };
    for (const Case& test : cases) {
        // The loop variable has to stay a reference, since its address gives the number of the
        // case.
        SCOPED_TRACE(&test - cases);
        std::vector<ItemPtr> items;
        for (int count = 1; count <= test.held; ++count)
            items.push_back(coins(count));
        g_game.processOpenContainer(test.info, items);
        // Opening id 2 again also replaces the container of the previous case, so those events and
        // log lines are dropped before the change.
        takeHeard();
        s.log.clear();

        test.change();
        EXPECT_EQ(takeHeard(), test.heard);
        // A change is either announced or logged as refused, never both and never neither.
        EXPECT_EQ(s.log.contains("slot not found"), test.heard.empty());
        std::vector<int> page;
        for (const ItemPtr& item : g_game.getContainer(2)->getItems()) {
            // x 65535 marks a place off the map, y is 0x40 plus the container's id 2, and z is the
            // index on the page, which starts at 0 even when the page starts at slot 3.
            EXPECT_EQ(item->getPosition(), Position(65535, 0x42, static_cast<int>(page.size())));
            page.push_back(item->getCount());
        }
        EXPECT_EQ(page, test.page);
    }
}

TEST_F(Containers, OnlyOpenOnesAreInTheTable)
{
    g_game.processOpenContainer({.id = 1, .name = "bag"}, {});
    g_game.processOpenContainer({.id = 1, .name = "box"}, {});
    // The new container is announced together with the one it replaces, and that one closes
    // afterwards.
    EXPECT_EQ(takeHeard(), "open bag, open box bag, close bag");

    // Messages for ids that are not open are ignored without a log line. Neither they nor the
    // lookup of id 9 may leave an entry in the table.
    g_game.processContainerAddItem(5, 0, coins(1));
    g_game.processContainerUpdateItem(6, 0, coins(1));
    g_game.processContainerRemoveItem(7, 0, nullptr);
    g_game.processCloseContainer(8);
    EXPECT_EQ(s.lua.eval("g_game.getContainer(9), g_game.getContainers()"), "nil, {<Container>}");
    g_game.processCloseContainer(1);
    EXPECT_EQ(takeHeard(), "close box");
    EXPECT_THAT(g_game.getContainers(), IsEmpty());
    EXPECT_THAT(s.log.texts(), IsEmpty());
}

TEST_F(Containers, ScriptsFindItemsAndTheirWayBack)
{
    const ItemPtr vial = Item::create(TestItem::vial);
    vial->setCount(5);
    const ItemPtr sword = Item::create(TestItem::sword);
    sword->setTier(2);
    g_game.processOpenContainer({.id = 3, .capacity = 4}, {vial, sword});
    s.lua.run("bag = g_game.getContainer(3) find = g_game.findItemInContainers");

    EXPECT_EQ(s.lua.eval("bag:getItem(-1), bag:getItem(2), bag:getItem(1):getParentContainer() == bag"),
              "nil, nil, true");
    // y is 64 + 3 for container 3. Slot 258 is cut to one byte, 258 - 256 = 2.
    EXPECT_EQ(s.lua.eval("bag:getSlotPosition(258)"), "{x=65535, y=67, z=2}");
    // -1 accepts any count, but leaving the count out does not, so find(108) misses the vial with
    // its count of 5. A tier that is left out does not match tier 2, so the sword needs the third
    // argument.
    EXPECT_EQ(s.lua.eval("find(108, -1), find(108, 5), find(108), find(112, -1), find(112, -1, 2)"),
              "<Item>, <Item>, nil, nil, <Item>");
}

TEST_F(Containers, AChangeOutlastsALogoutFromItsFirstEvent)
{
    // The bag is full, so the addition below must also push an item out, which leaves several
    // events to come after the first.
    g_game.processOpenContainer({.name = "bag", .capacity = 1, .size = 1}, {coins(1)});
    takeHeard();
    // This replaces the recording handler, so no sizes are heard. The logout closes the bag and
    // the collection frees whatever nothing holds, yet the removal and the addition must still be
    // announced. The running change therefore has to keep the container and its items alive by
    // itself.
    s.lua.run("function Container:onSizeChange() g_game.forceLogout() collectgarbage() end");
    g_game.processContainerAddItem(0, 0, coins(9));
    EXPECT_EQ(takeHeard(), "close bag, remove 0 1, add 0 9");
}
