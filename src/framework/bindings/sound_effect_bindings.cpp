#include "framework/bindings/framework_bindings.h"
#include "framework/script/lua_binder.h"
#include "framework/sound/sound_effect.h"

void bindSoundEffect(LuaInterface& lua)
{
    lua.bindClass<SoundEffect>("SoundEffect").method<&SoundEffect::setPreset>("setPreset");
}
