#include "framework/bindings/framework_bindings.h"

#include "framework/core/clock.h"
#include "framework/script/lua_binder.h"

void bindClock(LuaInterface& lua)
{
    lua.bindSingleton("g_clock", g_clock)
        .method("micros", &Clock::micros)
        .method("millis", &Clock::millis)
        .method("seconds", &Clock::seconds)
        .method("realMillis", &Clock::realMillis)
        .method("realMicros", &Clock::realMicros);
}
