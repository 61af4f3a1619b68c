#include "client/script/client_bindings.h"

#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "framework/script/lua_binder.h"

void bindAttachedEffect(LuaInterface& lua)
{
    lua.bindClass<AttachedEffect>("AttachedEffect")
        .function("create", &AttachedEffectManager::getInstance)
        .method("clone", &AttachedEffect::clone)
        .method("getId", &AttachedEffect::getId)
        .method("getThingId", &AttachedEffect::getThingId)
        .method("getSpeed", &AttachedEffect::getSpeed)
        .method("setOnTop", &AttachedEffect::setOnTop)
        .method("setSpeed", &AttachedEffect::setSpeed)
        .method("setDisableWalkAnimation", &AttachedEffect::setDisableWalkAnimation)
        .method("setOpacity", &AttachedEffect::setOpacity)
        .method("setDuration", &AttachedEffect::setDuration)
        .method("getDuration", &AttachedEffect::getDuration)
        .method("setHideOwner", &AttachedEffect::setHideOwner)
        .method("setLoop", &AttachedEffect::setLoop)
        .method("setPermanent", &AttachedEffect::setPermanent)
        .method("isPermanent", &AttachedEffect::isPermanent)
        .method("setTransform", &AttachedEffect::setTransform)
        .method("setOffset", &AttachedEffect::setOffset)
        .method("setDirOffset", &AttachedEffect::setDirOffset)
        .method("setOnTopByDir", &AttachedEffect::setOnTopByDir)
        .method("setShader", &AttachedEffect::setShader)
        .method("setSize", &AttachedEffect::setSize)
        .method("canDrawOnUI", &AttachedEffect::canDrawOnUI)
        .method("setCanDrawOnUI", &AttachedEffect::setCanDrawOnUI)
        .method("attachEffect", &AttachedEffect::attachEffect)
        .method("setDrawOrder", &AttachedEffect::setDrawOrder)
        .method("setLight", &AttachedEffect::setLight)
        .method("setBounce", &AttachedEffect::setBounce)
        .method("setPulse", &AttachedEffect::setPulse)
        .method("setFade", &AttachedEffect::setFade)
        .method("setFollowOwner", &AttachedEffect::setFollowOwner)
        .method("isFollowingOwner", &AttachedEffect::isFollowingOwner)
        .method("setDirection", &AttachedEffect::setDirection)
        .method("getDirection", &AttachedEffect::getDirection)
        .method("move", &AttachedEffect::move);

    lua.bindSingleton("g_attachedEffects", g_attachedEffects)
        .method("getById", &AttachedEffectManager::getById)
        .method("registerByThing", &AttachedEffectManager::registerByThing)
        .method("registerByImage", &AttachedEffectManager::registerByImage)
        .method("remove", &AttachedEffectManager::remove)
        .method("clear", &AttachedEffectManager::clear);
}
