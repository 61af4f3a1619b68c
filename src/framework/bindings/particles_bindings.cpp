#include "framework/bindings/framework_bindings.h"
#include "framework/graphics/particles/particle_effect.h"
#include "framework/graphics/particles/particle_manager.h"
#include "framework/script/lua_binder.h"

void bindParticles(LuaInterface& lua)
{
    lua.bindSingleton("g_particles", g_particles)
        .method<&ParticleManager::importParticle>("importParticle")
        .method<&ParticleManager::getEffectsTypes>("getEffectsTypes")
        .method<&ParticleManager::terminate>("terminate");
}
