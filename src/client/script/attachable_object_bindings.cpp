/*
 * Gives scripts the calls that attach effects, particle effects and widgets to an object, find
 * them and take them off again.
 */
#include "client/script/client_bindings.h"

#include "client/things/attachable_object.h"
#include "client/things/attached_effect.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/widget.h"

// Runs first in bindThings, because a base class has to be bound before the classes that derive
// from it.
void bindAttachableObject(LuaInterface& lua)
{
    // No constructor is bound, so this table offers scripts no way to create a bare
    // AttachableObject. Effects and widgets can be looked up by id, while particle effects are
    // detached by name.
    lua.bindClass<AttachableObject>("AttachableObject")
        .method<&AttachableObject::getAttachedEffects>("getAttachedEffects")
        .method<&AttachableObject::attachEffect>("attachEffect")
        .method<&AttachableObject::detachEffect>("detachEffect")
        .method<&AttachableObject::detachEffectById>("detachEffectById")
        .method<&AttachableObject::getAttachedEffectById>("getAttachedEffectById")
        .method<&AttachableObject::clearAttachedEffects>("clearAttachedEffects")
        .method<&AttachableObject::attachParticleEffect>("attachParticleEffect")
        .method<&AttachableObject::detachParticleEffectByName>("detachParticleEffectByName")
        .method<&AttachableObject::clearAttachedParticlesEffect>("clearAttachedParticlesEffect")
        .method<&AttachableObject::getAttachedWidgets>("getAttachedWidgets")
        .method<&AttachableObject::attachWidget>("attachWidget")
        .method<&AttachableObject::detachWidget>("detachWidget")
        .method<&AttachableObject::detachWidgetById>("detachWidgetById")
        .method<&AttachableObject::getAttachedWidgetById>("getAttachedWidgetById");
}
