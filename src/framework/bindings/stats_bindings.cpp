#include "framework/bindings/framework_bindings.h"

#include "framework/core/stats.h"
#include "framework/script/lua_binder.h"

void bindStats(LuaInterface& lua)
{
    lua.bindSingleton("g_stats", g_stats)
        .method("types", &Stats::types)
        .method("get", &Stats::get)
        .method("clear", &Stats::clear)
        .method("clearAll", &Stats::clearAll)
        .method("pause", &Stats::pause)
        .method("resume", &Stats::resume)
        .method("getSlow", &Stats::getSlow)
        .method("clearSlow", &Stats::clearSlow)
        .method("getSleepTime", &Stats::getSleepTime)
        .method("resetSleepTime", &Stats::resetSleepTime)
        .method("getWidgetsInfo", &Stats::getWidgetsInfo);
}
