#pragma once

#include "client/assets/position.h"

class InputMessage;
class ProtocolGame;

/// A rectangle of tiles as it lies on the viewer's floor. It may reach beyond the map; such tiles are read and dropped.
struct TileArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Reads the area on every floor that is seen from floor `z` into the map.
void setMapDescription(ProtocolGame& protocol, InputMessage& message, const TileArea& area, int z);

/// Reads the area on one floor, shifted by `offset` along both axes. A run of empty tiles carries on across floors:
/// `skip` is what is left of one, and so is the result.
int setFloorDescription(ProtocolGame& protocol, InputMessage& message, const TileArea& area, int z, int offset,
                        int skip = 0);

/// Replaces one tile's things. Gives the number of empty tiles that follow it.
int setTileDescription(ProtocolGame& protocol, InputMessage& message, const Position& position);
