#pragma once

#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "support/client_assets/test_assets.h"
#include "support/core/running_dispatchers.h"

// Ways to fill g_map, for any fixture that has initialised it and loaded the standard things.

ItemPtr putItem(uint16_t id, const Position& position, int16_t stackPos = -1);
void paveArea(const Position& topLeft, int width, int height, uint16_t ground = TestItem::ground);
/// Makes a creature known and places it, in good health and with the monster's look and a speed of 200.
CreaturePtr placeCreature(const CreaturePtr& creature, uint32_t id, const Position& position);
/// Moves a creature as the server does, so that a move to a neighbouring cell is a step.
void moveCreature(const CreaturePtr& creature, const Position& to);

/// An empty map and minimap with the standard things, the dispatchers and a clock that stands still. The centre is not
/// set. Needs no display and no script engine; make it after either, so that it goes first.
class TestWorld {
public:
    explicit TestWorld(const TestAssetOptions& options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    void poll() { dispatchers.poll(); }
    /// With a turn of the dispatchers after every step.
    void advance(int64_t millis, int64_t stepMillis = 1) { dispatchers.advance(clock, millis, stepMillis); }

    ItemPtr put(uint16_t id, const Position& position, int16_t stackPos = -1)
    {
        return putItem(id, position, stackPos);
    }
    void pave(const Position& topLeft, int width, int height, uint16_t ground = TestItem::ground)
    {
        paveArea(topLeft, width, height, ground);
    }
    CreaturePtr spawn(uint32_t id, const Position& position)
    {
        return placeCreature(std::make_shared<Monster>(), id, position);
    }

    ManualClock clock;
    TestAssets assets;
    RunningDispatchers dispatchers;
};
