#pragma once

class Tile;

/// The cursor for what a click on the tile would do, among those that the scripts have loaded; -1 when none fits.
int findActionCursor(const Tile& tile);

/// Shows that cursor, or else the default one. A cursor that scripts have
/// pushed stays.
void showCursorForTile(const Tile* tile);
