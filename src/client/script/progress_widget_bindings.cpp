#include "client/script/client_bindings.h"

#include "client/ui/progress_widget.h"
#include "framework/script/lua_binder.h"

void bindProgressWidget(LuaInterface& lua)
{
    lua.bindClass<UIProgressRect, UIWidget>("UIProgressRect")
        .constructor<UIProgressRect>()
        .method("setPercent", &UIProgressRect::setPercent)
        .method("getPercent", &UIProgressRect::getPercent)
        .method("stop", &UIProgressRect::stop)
        .method("setDuration", &UIProgressRect::setDuration)
        .method("start", &UIProgressRect::start)
        .method("showTime", &UIProgressRect::showTime)
        .method("showProgress", &UIProgressRect::showProgress)
        .method("getTimeElapsed", &UIProgressRect::getTimeElapsed)
        .method("getDuration", &UIProgressRect::getDuration)
        .method("setPercentReverse", &UIProgressRect::setPercentReverse)
        .method("isPercentReverse", &UIProgressRect::isPercentReverse);
}
