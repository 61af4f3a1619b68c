/*
 * Fills g_map with items and creatures for tests, and sets up and takes down the map and minimap
 * around them. The free functions work on the globals alone, so fixtures other than TestWorld can
 * use them.
 */
#include "support/client_map/test_world.h"

#include "client/map/minimap.h"
#include "client/map/satellite_map.h"
#include "framework/core/thread_pool.h"

ItemPtr putItem(uint16_t id, const Position& position, int16_t stackPos)
{
    ItemPtr item = Item::create(id);
    g_map.addThing(item, position, stackPos);
    return item;
}

void paveArea(const Position& topLeft, int width, int height, uint16_t ground)
{
    // A width or height of zero puts nothing.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            putItem(ground, topLeft.translated(x, y));
    }
}

CreaturePtr placeCreature(const CreaturePtr& creature, uint32_t id, const Position& position)
{
    Outfit outfit;
    outfit.id = TestLook::monster;
    creature->setId(id);
    creature->setOutfit(outfit);
    creature->setHealthPercent(100);
    creature->setSpeed(200);
    g_map.addCreature(creature);
    g_map.addThing(creature, position);
    return creature;
}

void moveCreature(const CreaturePtr& creature, const Position& to)
{
    g_map.removeThing(creature);
    // Has to come before the creature is added again, since that is when the move can become a
    // step.
    creature->allowAppearWalk();
    g_map.addThing(creature, to);
}

TestWorld::TestWorld(const TestAssetOptions& options) : assets(options)
{
    g_map.init();
    g_minimap.init();
}

TestWorld::~TestWorld()
{
    // Work still in the thread pool ends before the map is taken down.
    g_threadPool.wait();
    g_map.terminate();
    // The creatures' last events end their steps.
    poll();
    g_map.terminate();
    g_minimap.clean();
    g_satelliteMap.clear();
}
