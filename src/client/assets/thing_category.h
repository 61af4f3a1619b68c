#pragma once

#include <cstddef>
#include <cstdint>

enum class ThingCategory : uint8_t {
    Item,
    Creature,
    Effect,
    Missile,
    /// Of a thing type that was never loaded, and of an outfit that shows nothing.
    None,
};

/// The categories that have a table of thing types.
inline constexpr size_t thingCategoryCount = 4;
