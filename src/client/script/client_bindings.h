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

// Map

// Game session and protocol

// Widgets
