#pragma once

#include "framework/util/point.h"

/// Where a decoration is drawn for one direction of its owner.
struct Placement {
    /// Over the owner rather than under it.
    bool onTop = false;
    /// Sprite pixels up and to the left.
    Point offset{};
};
