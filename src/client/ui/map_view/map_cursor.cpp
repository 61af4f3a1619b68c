#include "client/ui/map_view/map_cursor.h"

#include "client/assets/game_version.h"
#include "client/map/tile.h"
#include "client/things/creature.h"
#include "framework/window/mouse.h"
#include "framework/window/platform_window.h"

namespace {

/// False when the scripts have loaded no cursor of that name.
bool showCursor(const std::string& name)
{
    const int id = g_mouse.getCursorId(name);
    if (id != -1)
        g_window.setMouseCursor(id);
    return id != -1;
}

bool showActionCursor(const Tile& tile)
{
    const CreaturePtr creature = tile.getTopCreature();
    const ThingPtr thing = tile.getTopUseThing();
    const bool corpse = thing && thing->isLyingCorpse();
    const bool quickLoot = corpse && hasFeature(Feature::QuickLootCursor);

    const std::pair<bool, const char*> choices[] = {
        {creature && creature->isMonster(), "attack"},
        {creature && creature->isNpc(), "talk"},
        {corpse || (thing && thing->isContainer()), quickLoot ? "quicklootcursor" : "containercursor"},
        {thing && thing->isUsable(), "pointinghand"},
        {tile.isWalkable(), "walk"},
    };
    for (const auto& [applies, name] : choices) {
        if (applies && showCursor(name))
            return true;
    }
    return false;
}

} // namespace

void showCursorForTile(const Tile* tile)
{
    if (g_mouse.isCursorChanged() || (tile && showActionCursor(*tile)))
        return;
    if (!showCursor("default"))
        g_window.restoreMouseCursor();
}
