/*
 * Picks a mouse cursor from what lies on a tile: findActionCursor tries a list of choices, and
 * showCursorForTile hands the result or a fallback to the window.
 */
#include "client/ui/map_view/map_cursor.h"

#include "client/assets/game_version.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/window/mouse.h"
#include "framework/window/platform_window.h"

int findActionCursor(const Tile& tile)
{
    const CreaturePtr creature = tile.getTopCreature();
    const ThingPtr thing = tile.getTopUseThing();
    const bool corpse = thing && thing->isLyingCorpse();
    const bool quickLoot = corpse && hasFeature(Feature::QuickLootCursor);

    // The order is the priority. A choice whose cursor is not loaded is passed over, so a monster
    // on a walkable tile without a use thing gets "walk" when "attack" is missing.
    const std::pair<bool, const char*> choices[] = {
        {creature && creature->isMonster(), "attack"},
        {creature && creature->isNpc(), "talk"},
        {corpse || (thing && thing->isContainer()), quickLoot ? "quicklootcursor" : "containercursor"},
        {thing && thing->isUsable(), "pointinghand"},
        {tile.isWalkable(), "walk"},
    };
    for (const auto& [applies, name] : choices) {
        if (const int id = applies ? g_mouse.getCursorId(name) : -1; id != -1)
            return id;
    }
    return -1;
}

void showCursorForTile(const Tile* tile)
{
    if (g_mouse.isCursorChanged())
        return;
    int id = tile ? findActionCursor(*tile) : -1;
    if (id == -1)
        id = g_mouse.getCursorId("default");
    // Without even a default cursor, the window goes back to its own.
    if (id == -1)
        g_window.restoreMouseCursor();
    else
        g_window.setMouseCursor(id);
}
