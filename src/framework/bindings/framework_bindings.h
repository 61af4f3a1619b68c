#pragma once

class LuaInterface;

/// Creates all script tables and classes of the framework but g_app.
void bindFramework(LuaInterface& lua);

// One function for each file of this folder, by subsystem.

void bindGlobalFunctions(LuaInterface& lua);
void bindPlatform(LuaInterface& lua);
void bindClock(LuaInterface& lua);
void bindLogger(LuaInterface& lua);
void bindStats(LuaInterface& lua);
void bindDispatcher(LuaInterface& lua);
void bindResources(LuaInterface& lua);
void bindCrypt(LuaInterface& lua);
void bindConfigs(LuaInterface& lua);
void bindModules(LuaInterface& lua);

// Graphics
void bindGraphics(LuaInterface& lua);
void bindAtlas(LuaInterface& lua);
void bindTextures(LuaInterface& lua);
void bindShaders(LuaInterface& lua);

// Window and input
void bindWindow(LuaInterface& lua);
void bindMouse(LuaInterface& lua);

// Text and particles
void bindFonts(LuaInterface& lua);
void bindParticleEffectType(LuaInterface& lua);
void bindParticles(LuaInterface& lua);

// Network
void bindLoginHttp(LuaInterface& lua);
void bindHttp(LuaInterface& lua);
void bindProxy(LuaInterface& lua);
void bindServer(LuaInterface& lua);
void bindConnection(LuaInterface& lua);
void bindProtocol(LuaInterface& lua);
void bindInputMessage(LuaInterface& lua);
void bindOutputMessage(LuaInterface& lua);

// Sound
void bindSoundManager(LuaInterface& lua);
void bindSoundSource(LuaInterface& lua);
void bindSoundEffect(LuaInterface& lua);
void bindSoundChannel(LuaInterface& lua);

// Widgets
void bindUIManager(LuaInterface& lua);
void bindWidget(LuaInterface& lua);
void bindLayouts(LuaInterface& lua);
void bindTextEdit(LuaInterface& lua);
void bindQrCode(LuaInterface& lua);
void bindParticlesWidget(LuaInterface& lua);

// HTML
void bindHtmlManager(LuaInterface& lua);
