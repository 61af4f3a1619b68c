#pragma once

class Tile;

/// Shows the cursor for what a click on the tile would do, or the default one for null. A cursor that scripts have
/// pushed stays.
void showCursorForTile(const Tile* tile);
