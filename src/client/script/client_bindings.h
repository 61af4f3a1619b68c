#pragma once

class LuaInterface;

// One function for each table or class of the client's script interface; Client::registerLuaFunctions calls them all.

// Assets
void bindClientGlobals(LuaInterface& lua);
void bindGameConfig(LuaInterface& lua);
/// The version and feature functions of g_game.
void bindGameVersion(LuaInterface& lua);
void bindSprites(LuaInterface& lua);
void bindThingType(LuaInterface& lua);
void bindThingTypeManager(LuaInterface& lua);

// Things
void bindAttachableObject(LuaInterface& lua);
/// With g_attachedEffects.
void bindAttachedEffect(LuaInterface& lua);
/// With Player, Npc and Monster.
void bindCreature(LuaInterface& lua);
void bindEffect(LuaInterface& lua);
void bindItem(LuaInterface& lua);
void bindMissile(LuaInterface& lua);
/// With g_paperdolls.
void bindPaperdoll(LuaInterface& lua);
void bindThing(LuaInterface& lua);

// Map
void bindMap(LuaInterface& lua);
/// StaticText and AnimatedText.
void bindMapTexts(LuaInterface& lua);
/// g_minimap and g_satelliteMap.
void bindMinimap(LuaInterface& lua);
void bindTile(LuaInterface& lua);

// Game session and protocol
void bindProtocolGame(LuaInterface& lua);
void bindContainer(LuaInterface& lua);
void bindGame(LuaInterface& lua);
void bindLocalPlayer(LuaInterface& lua);
/// The debug snapshot of g_sounds.
void bindSoundDebug(LuaInterface& lua);

// Widgets
/// g_client, and the global functions that reach the game's map widget.
void bindClientTable(LuaInterface& lua);
void bindCreatureWidget(LuaInterface& lua);
/// UIEffect and UIMissile.
void bindEffectWidgets(LuaInterface& lua);
void bindGraphWidget(LuaInterface& lua);
void bindItemWidget(LuaInterface& lua);
void bindMapWidget(LuaInterface& lua);
/// With UIMapAnchorLayout.
void bindMinimapWidget(LuaInterface& lua);
void bindProgressWidget(LuaInterface& lua);
void bindSpriteWidget(LuaInterface& lua);
