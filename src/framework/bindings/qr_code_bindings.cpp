#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/qr_code.h"

void bindQrCode(LuaInterface& lua)
{
    lua.bindClass<UIQrCode, UIWidget>("UIQrCode")
        .constructor<UIQrCode>()
        .method<&UIQrCode::getCode>("getCode")
        .method<&UIQrCode::getCodeBorder>("getCodeBorder")
        .method<&UIQrCode::setCode>("setCode")
        .method<&UIQrCode::setCodeBorder>("setCodeBorder");
}
