/*
 * Binds two script names that work together: the class AttachedEffect, whose methods configure one
 * effect, and the table g_attachedEffects, which reaches the manager that effects are registered
 * with. The manager also serves the class itself, since its getInstance stands behind
 * AttachedEffect.create.
 */
#include "client/script/client_bindings.h"

#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "framework/script/lua_binder.h"

void bindAttachedEffect(LuaInterface& lua)
{
    // Here create is a plain function of the class table, called without an object, whereas the
    // entries added with method need an effect to act on. Speed, duration, permanence, direction,
    // drawing on the UI and following the owner can be read back. Opacity, offset, light, shader
    // and the other settings have no getter here, so a script that needs their values later must
    // remember them itself.
    lua.bindClass<AttachedEffect>("AttachedEffect")
        .function<&AttachedEffectManager::getInstance>("create")
        .method<&AttachedEffect::clone>("clone")
        .method<&AttachedEffect::getId>("getId")
        .method<&AttachedEffect::getThingId>("getThingId")
        .method<&AttachedEffect::getSpeed>("getSpeed")
        .method<&AttachedEffect::setOnTop>("setOnTop")
        .method<&AttachedEffect::setSpeed>("setSpeed")
        .method<&AttachedEffect::setDisableWalkAnimation>("setDisableWalkAnimation")
        .method<&AttachedEffect::setOpacity>("setOpacity")
        .method<&AttachedEffect::setDuration>("setDuration")
        .method<&AttachedEffect::getDuration>("getDuration")
        .method<&AttachedEffect::setHideOwner>("setHideOwner")
        .method<&AttachedEffect::setLoop>("setLoop")
        .method<&AttachedEffect::setPermanent>("setPermanent")
        .method<&AttachedEffect::isPermanent>("isPermanent")
        .method<&AttachedEffect::setTransform>("setTransform")
        .method<&AttachedEffect::setOffset>("setOffset")
        .method<&AttachedEffect::setDirOffset>("setDirOffset")
        .method<&AttachedEffect::setOnTopByDir>("setOnTopByDir")
        .method<&AttachedEffect::setShader>("setShader")
        .method<&AttachedEffect::setSize>("setSize")
        .method<&AttachedEffect::canDrawOnUI>("canDrawOnUI")
        .method<&AttachedEffect::setCanDrawOnUI>("setCanDrawOnUI")
        .method<&AttachedEffect::attachEffect>("attachEffect")
        .method<&AttachedEffect::setDrawOrder>("setDrawOrder")
        .method<&AttachedEffect::setLight>("setLight")
        .method<&AttachedEffect::setBounce>("setBounce")
        .method<&AttachedEffect::setPulse>("setPulse")
        .method<&AttachedEffect::setFade>("setFade")
        .method<&AttachedEffect::setFollowOwner>("setFollowOwner")
        .method<&AttachedEffect::isFollowingOwner>("isFollowingOwner")
        .method<&AttachedEffect::setDirection>("setDirection")
        .method<&AttachedEffect::getDirection>("getDirection")
        .method<&AttachedEffect::move>("move");

    // Bound to the one global manager, so whatever a script registers, removes or clears here
    // affects all other users of that manager.
    lua.bindSingleton("g_attachedEffects", g_attachedEffects)
        .method<&AttachedEffectManager::getById>("getById")
        .method<&AttachedEffectManager::registerByThing>("registerByThing")
        .method<&AttachedEffectManager::registerByImage>("registerByImage")
        .method<&AttachedEffectManager::remove>("remove")
        .method<&AttachedEffectManager::clear>("clear");
}
