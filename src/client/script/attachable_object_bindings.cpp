#include "client/script/client_bindings.h"

#include "client/things/attachable_object.h"
#include "client/things/attached_effect.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/widget.h"

void bindAttachableObject(LuaInterface& lua)
{
    lua.bindClass<AttachableObject>("AttachableObject")
        .method("getAttachedEffects", &AttachableObject::getAttachedEffects)
        .method("attachEffect", &AttachableObject::attachEffect)
        .method("detachEffect", &AttachableObject::detachEffect)
        .method("detachEffectById", &AttachableObject::detachEffectById)
        .method("getAttachedEffectById", &AttachableObject::getAttachedEffectById)
        .method("clearAttachedEffects", &AttachableObject::clearAttachedEffects)
        .method("attachParticleEffect", &AttachableObject::attachParticleEffect)
        .method("detachParticleEffectByName", &AttachableObject::detachParticleEffectByName)
        .method("clearAttachedParticlesEffect", &AttachableObject::clearAttachedParticlesEffect)
        .method("getAttachedWidgets", &AttachableObject::getAttachedWidgets)
        .method("attachWidget", &AttachableObject::attachWidget)
        .method("detachWidget", &AttachableObject::detachWidget)
        .method("detachWidgetById", &AttachableObject::detachWidgetById)
        .method("getAttachedWidgetById", &AttachableObject::getAttachedWidgetById);
}
