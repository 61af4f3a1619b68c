/*
 * Gives scripts the shared g_clock, the same object that the application loops update, with its
 * plain and its real readings.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/core/clock.h"
#include "framework/script/lua_binder.h"

void bindClock(LuaInterface& lua)
{
    lua.bindSingleton("g_clock", g_clock)
        .method<&Clock::micros>("micros")
        .method<&Clock::millis>("millis")
        .method<&Clock::seconds>("seconds")
        .method<&Clock::realMillis>("realMillis")
        .method<&Clock::realMicros>("realMicros");
}
