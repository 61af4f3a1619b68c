#pragma once

#include "client/assets/position.h"
#include "framework/util/point.h"

/// How a view turns map positions into screen points; attached widgets are placed by it.
struct MapProjection {
    Position camera;
    /// The camera's cell in the view's own picture, in cells.
    Point virtualCenterOffset;
    int tileSize = 0;
    /// Of that picture, in its pixels for each pixel of a sprite.
    float scaleFactor = 1.0F;
    /// Where the visible part of that picture begins, in its pixels.
    Point drawOffset;
    /// The screen point at which the visible part is shown, and how much it is stretched there.
    Point destination;
    float horizontalStretchFactor = 1.0F;
    float verticalStretchFactor = 1.0F;
};
