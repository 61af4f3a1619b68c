/*
 * Adds global script functions that look up an outfit colour and work out an angle or a direction
 * from positions.
 */
#include "client/script/client_bindings.h"

#include "client/assets/outfit.h"
#include "client/assets/position.h"
#include "framework/script/lua_binder.h"

void bindClientGlobals(LuaInterface& lua)
{
    lua.bindGlobals()
        .function<&getOutfitColor>("getOutfitColor")
        .function<&getAngleFromPos>("getAngleFromPos")
        .function<&getDirectionFromPos>("getDirectionFromPos");
}
