/*
 * Adds free functions to the scripts' global scope, which convert geometry, colours and IPv4
 * addresses to and from text and help with words and patterns.
 */
#include "framework/bindings/framework_bindings.h"

#include "framework/bindings/ipv4.h"
#include "framework/bindings/text_functions.h"
#include "framework/script/lua_binder.h"
#include "framework/util/cast.h"

void bindGlobalFunctions(LuaInterface& lua)
{
    // Text that cannot be read raises no error in torect, topoint and tosize. The first two give a
    // default Rect or Point, while tosize gives -1 by -1, which differs from a real size of 0 by
    // 0. An invalid address in stringtoip throws instead.
    lua.bindGlobals()
        .function<&LuaInterface::invalidateEventCache>("invalidateEventCache")
        .function("torect", [](std::string_view text) { return stdext::cast_or_default<Rect>(text); })
        .function("topoint", [](std::string_view text) { return stdext::cast_or_default<Point>(text); })
        .function<&colorOrWhite>("tocolor")
        .function("tosize", [](std::string_view text) { return stdext::cast_or_default(text, Size(-1, -1)); })
        .function("recttostring", [](const Rect& rect) { return stdext::to_string(rect); })
        .function("pointtostring", [](Point point) { return stdext::to_string(point); })
        .function("colortostring", [](Color color) { return stdext::to_string(color); })
        .function("sizetostring", [](Size size) { return stdext::to_string(size); })
        .function<&ipv4::toText>("iptostring")
        .function<&ipv4::fromText>("stringtoip")
        .function<&ipv4::listSubnetAddresses>("listSubnetAddresses")
        .function<&capitalizeWords>("ucwords")
        .function<&regexMatch>("regexMatch");
}
