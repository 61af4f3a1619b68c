#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/qr_code.h"

void bindQrCode(LuaInterface& lua)
{
    lua.bindClass<UIQrCode, UIWidget>("UIQrCode")
        .constructor<UIQrCode>()
        .method("getCode", &UIQrCode::getCode)
        .method("getCodeBorder", &UIQrCode::getCodeBorder)
        .method("setCode", &UIQrCode::setCode)
        .method("setCodeBorder", &UIQrCode::setCodeBorder);
}
