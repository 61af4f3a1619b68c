#pragma once

#include "client/assets/position.h"
#include "client/things/aware_range.h"
#include "framework/util/rect.h"

namespace Qvn {

/// What one pass over the map draws; a bit mask.
enum DrawFlags : uint8_t {
    DrawThings = 1,
    DrawLights = 2,
    DrawBars = 4,
    DrawNames = 8,
    DrawManaBar = 16,
    DrawHarmony = 32,
    DrawCreatureInformation = DrawBars | DrawNames | DrawManaBar | DrawHarmony,
};

} // namespace Qvn

/// Where the map that is being drawn lies on the screen.
struct MapPosInfo {
    /// The visible area on the screen, and the part of the map's own picture that fills it.
    Rect rect;
    Rect srcRect;
    Point drawOffset;
    float horizontalStretchFactor = 1.0F;
    float verticalStretchFactor = 1.0F;
    float scaleFactor = 1.0F;
    Position camera;
    AwareRange awareRange;

    /// A point of the map's picture as a point on the screen.
    Point toScreen(const Point& point) const
    {
        const Point visible = point - drawOffset;
        return rect.topLeft() + Point(stdext::multiply(visible.x, horizontalStretchFactor),
                                      stdext::multiply(visible.y, verticalStretchFactor));
    }

    /// On the camera's floor and in the aware range, less the margin that only shows during a step.
    bool isInRange(const Position& position) const
    {
        const int64_t dx = int64_t{position.x} - camera.x;
        const int64_t dy = int64_t{position.y} - camera.y;
        return position.z == camera.z && -dx <= awareRange.left - 1 && dx <= awareRange.right - 2 &&
               -dy <= awareRange.top - 1 && dy <= awareRange.bottom - 2;
    }
};
