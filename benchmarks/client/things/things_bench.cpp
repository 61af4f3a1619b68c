/*
 * Weighs the recording of items, the creation of items and the walking of creatures, each against
 * a barer or smaller version of the same work. The functions to compare are template arguments, so
 * both sides of a pair share one set-up and differ only in the call inside. swordType loads the
 * assets on its first call and therefore comes before any item or creature is made.
 */
#include "client/map/map.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "support/client_assets/test_assets.h"
#include "support/comparison.h"
#include "support/core/manual_clock.h"
#include "support/core/running_dispatchers.h"

#include <array>

namespace {

constexpr int itemsPerFrame = 10'000;

ThingType& swordType()
{
    static const TestAssets assets;
    return *g_things.getThingType(TestItem::sword, ThingCategory::Item);
}

void drawItems(const std::vector<ItemPtr>& items)
{
    // Counts from 1, as drawTypes does, so both sides draw at the same places.
    int column = 0;
    for (const ItemPtr& item : items)
        item->draw({++column, 0});
}

// Uses the list only for its length; the type is drawn as often as drawItems draws items.
void drawTypes(const std::vector<ItemPtr>& items)
{
    ThingType& type = swordType();
    for (int column = 1; column <= std::ssize(items); ++column)
        type.draw({column, 0}, 0, 0, 0, 0, 0, Color::white);
}

/// Hands `use` a function that records one frame.
template<auto draw, class Use>
void withFrames(Use use)
{
    // Builds the texture before the first frame, so that no recording pays for it.
    swordType().getTexture(0);
    std::vector<ItemPtr> items(itemsPerFrame);
    for (ItemPtr& item : items)
        item = Item::create(TestItem::sword);

    g_drawPool.init({});
    // The function refers to the local items and needs the open pools, so `use` may call it any
    // number of times but must not keep it.
    use([&items] { g_drawPool.preDraw(DrawPoolType::MAP, [&items] { draw(items); }); });
    g_drawPool.terminate();
}

template<auto draw>
void recordFrames(benchmark::State& state)
{
    withFrames<draw>([&state](const auto& record) {
        for ([[maybe_unused]] auto turn : state)
            record();
    });
}

template<auto draw>
double allocationsOfFrame()
{
    size_t allocations = 0;
    // Measures inside the open pools, so neither the items nor the pools themselves count.
    withFrames<draw>([&allocations](const auto& record) { allocations = bench::measureHeap(record).allocations; });
    return static_cast<double>(allocations);
}

void createItem()
{
    // The item is destroyed at the end of the call, so its release is timed too, as with the bare
    // object.
    const ItemPtr item = Item::create(TestItem::coins);
    item->setCount(30);
    item->setPosition({100, 100, 7});
    benchmark::DoNotOptimize(item.get());
}

void createBareObject()
{
    // make_shared puts the object and its reference counts into one allocation and fills the array
    // with zeros. This is the least that an object of this size costs.
    const auto object = std::make_shared<std::array<char, sizeof(Item)>>();
    benchmark::DoNotOptimize(object.get());
}

template<auto create>
void createObjects(benchmark::State& state)
{
    swordType();
    for ([[maybe_unused]] auto turn : state)
        create();
}

template<int count>
void updateWalkers(benchmark::State& state)
{
    swordType();
    // Time moves only when the loop advances this clock, so the walk does not depend on the speed
    // of the machine.
    ManualClock clock;
    RunningDispatchers dispatchers;
    g_map.init();

    Outfit outfit;
    outfit.id = TestLook::monster;
    std::vector<CreaturePtr> walkers;
    for (int index = 0; index < count; ++index) {
        const CreaturePtr& walker = walkers.emplace_back(std::make_shared<Monster>());
        walker->setOutfit(outfit);
        walker->setSpeed(10);
        // Walkers stand in rows of 50 with a free column between them. Number 51 is at (102, 101),
        // and the cell to its west, which its step uses, belongs to nobody else.
        walker->setPosition({100 + index % 50 * 2, 100 + index / 50, 7});
    }

    for ([[maybe_unused]] auto turn : state) {
        // All walkers have the same speed and start together, so the first one tells when all of
        // them need a new step.
        if (!walkers.front()->isWalking()) {
            for (const CreaturePtr& walker : walkers)
                walker->walk(walker->getPosition().translated(-1, 0), walker->getPosition());
        }
        // The clock moves first, so that the poll finds the events which have just come due.
        clock.advance(16);
        dispatchers.poll();
    }

    // Ends the walks while the map still exists.
    for (const CreaturePtr& walker : walkers)
        walker->stopWalk();
    g_map.terminate();
}

const bench::Comparison drawing("Recording 10,000 plain items against their thing type", 1.5, recordFrames<drawItems>,
                                recordFrames<drawTypes>);
const bench::Limit drawingAllocations("Allocations of drawing items beyond those of their thing type", 0, [] {
    const double floor = allocationsOfFrame<drawTypes>();
    return allocationsOfFrame<drawItems>() - floor;
});
const bench::Comparison creating("Creating and placing an item against a bare object", 4, createObjects<createItem>,
                                 createObjects<createBareObject>);
// The single allocation is the item itself; setting its count and position must not add another.
const bench::Limit creatingAllocations("Allocations of a plain item", 1, [] {
    swordType();
    return static_cast<double>(bench::measureHeap(createItem).allocations);
});
const bench::Comparison walking("A walk update of 2,000 creatures against one of 200", 13, updateWalkers<2000>,
                                updateWalkers<200>);

} // namespace
