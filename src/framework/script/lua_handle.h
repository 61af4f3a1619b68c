#pragma once

// The block of the userdata through which a script owns an object.

#include "framework/core/lua_object.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace luabinder {

struct Handle {
    /// Its address tells a handle from other userdata of its size.
    static inline constinit const char markOfHandles = 0;

    /// Null once released.
    LuaObjectPtr object;
    const void* mark = &markOfHandles;
    uint32_t classId = 0;
    /// Lookups through it so far, up to the count after which the table of known handles lists it.
    uint8_t lookups = 0;

    /// The handle at the stack index, or null for any other value.
    static Handle* at(lua_State* state, int index)
    {
        // A light userdata has the length 0.
        auto* handle = static_cast<Handle*>(lua_touserdata(state, index));
        return handle && lua_objlen(state, index) == sizeof(Handle) && handle->mark == &markOfHandles ? handle
                                                                                                      : nullptr;
    }
};
// Every event pushes a handle, so the count of lookups must fit in what the class id leaves over.
static_assert(sizeof(Handle) == sizeof(LuaObjectPtr) + 2 * sizeof(void*));

} // namespace luabinder
