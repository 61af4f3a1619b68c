/*
 * Registers the progress widget with Lua as a constructible UIWidget. Scripts can set a percentage
 * directly, or give a duration and use start and stop.
 */
#include "client/script/client_bindings.h"

#include "client/ui/progress_widget.h"
#include "framework/script/lua_binder.h"

void bindProgressWidget(LuaInterface& lua)
{
    // setDuration and start are separate entries, so a script that wants a timed run makes both
    // calls itself.
    lua.bindClass<UIProgressRect, UIWidget>("UIProgressRect")
        .constructor<UIProgressRect>()
        .method<&UIProgressRect::setPercent>("setPercent")
        .method<&UIProgressRect::getPercent>("getPercent")
        .method<&UIProgressRect::stop>("stop")
        .method<&UIProgressRect::setDuration>("setDuration")
        .method<&UIProgressRect::start>("start")
        .method<&UIProgressRect::showTime>("showTime")
        .method<&UIProgressRect::showProgress>("showProgress")
        .method<&UIProgressRect::getTimeElapsed>("getTimeElapsed")
        .method<&UIProgressRect::getDuration>("getDuration")
        .method<&UIProgressRect::setPercentReverse>("setPercentReverse")
        .method<&UIProgressRect::isPercentReverse>("isPercentReverse");
}
