#include "framework/bindings/framework_bindings.h"
#include "framework/graphics/particles/particle_effect.h"
#include "framework/script/lua_binder.h"

void bindParticleEffectType(LuaInterface& lua)
{
    lua.bindClass<ParticleEffectType>("ParticleEffectType")
        .constructor<ParticleEffectType>()
        .method<&ParticleEffectType::getName>("getName")
        .method<&ParticleEffectType::getDescription>("getDescription");
}
