/*
 * Hands session records to the scripts, the points as a table with named fields and a VIP entry as
 * an array.
 */
#include "client/game/session_records.h"

#include "framework/script/lua_value.h"

void describe(LuaRecord& table, const UnjustifiedPoints& points)
{
    table.field("killsDay", points.killsDay)
        .field("killsDayRemaining", points.killsDayRemaining)
        .field("killsWeek", points.killsWeek)
        .field("killsWeekRemaining", points.killsWeekRemaining)
        .field("killsMonth", points.killsMonth)
        .field("killsMonthRemaining", points.killsMonthRemaining)
        .field("skullTime", points.skullTime);
}

void LuaValue<Vip>::push(const Vip& vip)
{
    // The order here is the order of the array in scripts. The variable is const, so const is
    // stripped from its type before the matching LuaValue is chosen.
    const std::tuple fields(vip.name, vip.status, vip.description, vip.iconId, vip.notifyLogin, vip.groups);
    LuaValue<std::remove_const_t<decltype(fields)>>::push(fields);
}
