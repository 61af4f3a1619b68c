#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/particles.h"

void bindParticlesWidget(LuaInterface& lua)
{
    lua.bindClass<UIParticles, UIWidget>("UIParticles")
        .constructor<UIParticles>()
        .method<&UIParticles::addEffect>("addEffect")
        .method<&UIParticles::setEffect>("setEffect")
        .method<&UIParticles::clearEffects>("clearEffects");
}
