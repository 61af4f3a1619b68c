#include "framework/bindings/framework_bindings.h"

#include "framework/core/stats.h"
#include "framework/script/lua_binder.h"

void bindStats(LuaInterface& lua)
{
    lua.bindSingleton("g_stats", g_stats)
        .method<&Stats::types>("types")
        .method<&Stats::get>("get")
        .method<&Stats::clear>("clear")
        .method<&Stats::clearAll>("clearAll")
        .method<&Stats::pause>("pause")
        .method<&Stats::resume>("resume")
        .method<&Stats::getSlow>("getSlow")
        .method<&Stats::clearSlow>("clearSlow")
        .method<&Stats::getSleepTime>("getSleepTime")
        .method<&Stats::resetSleepTime>("resetSleepTime")
        .method<&Stats::getWidgetsInfo>("getWidgetsInfo");
}
