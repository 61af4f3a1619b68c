/*
 * Runs the binding functions of the client's script interface in a fixed order, group by group.
 */
#include "client/script/client_bindings.h"

#include "client/client.h"
#include "framework/script/lua_interface.h"

namespace {

void bindAssets(LuaInterface& lua)
{
    bindThingTypeManager(lua);
    bindSprites(lua);
    // This already binds functions under g_game, well before bindGame runs in bindSession.
    bindGameVersion(lua);
    bindGameConfig(lua);
    bindClientGlobals(lua);
    bindThingType(lua);
}

void bindThings(LuaInterface& lua)
{
    bindAttachableObject(lua);
    // Must stay ahead of bindItem and bindEffect, which name Thing as their base.
    bindThing(lua);
    bindCreature(lua);
    bindItem(lua);
    bindEffect(lua);
    bindMissile(lua);
    bindAttachedEffect(lua);
    bindPaperdoll(lua);
}

void bindWorldMap(LuaInterface& lua)
{
    bindMap(lua);
    bindMinimap(lua);
    bindMapTexts(lua);
    bindTile(lua);
}

void bindSession(LuaInterface& lua)
{
    bindGame(lua);
    bindProtocolGame(lua);
    bindContainer(lua);
    bindLocalPlayer(lua);
    bindSoundDebug(lua);
}

// The widget classes bound here name UIWidget as their base, so UIWidget has to be bound before
// this runs.
void bindGameWidgets(LuaInterface& lua)
{
    bindClientTable(lua);
    bindItemWidget(lua);
    bindEffectWidgets(lua);
    bindSpriteWidget(lua);
    bindCreatureWidget(lua);
    bindMapWidget(lua);
    bindMinimapWidget(lua);
    bindProgressWidget(lua);
    bindGraphWidget(lua);
}

} // namespace

// A base class must be bound before the classes that derive from it.
void Client::registerLuaFunctions()
{
    bindAssets(g_lua);
    bindThings(g_lua);
    bindWorldMap(g_lua);
    bindSession(g_lua);
    bindGameWidgets(g_lua);
}
