#pragma once

// The block of the userdata through which a script owns an object.

#include "framework/core/lua_object.h"

#include <cstddef>
#include <cstdint>

namespace luabinder {

struct Handle {
    /// Its address tells a handle from other userdata of its size.
    static inline constinit const char markOfHandles = 0;

    /// Null once released.
    LuaObjectPtr object;
    size_t classId = 0;
    const void* mark = &markOfHandles;
    /// Lookups through it so far, up to the count after which the table of known handles lists it.
    uint8_t lookups = 0;
};

} // namespace luabinder
