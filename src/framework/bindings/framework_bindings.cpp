/*
 * Builds the framework's script interface by passing one LuaInterface through the binding
 * functions, grouped by subsystem. Only bindFramework is visible outside, and it calls the groups
 * in a fixed order.
 */
#include "framework/bindings/framework_bindings.h"

namespace {

void bindCore(LuaInterface& lua)
{
    bindGlobalFunctions(lua);
    bindPlatform(lua);
    bindClock(lua);
    bindLogger(lua);
    bindStats(lua);
    bindDispatcher(lua);
    bindResources(lua);
    bindCrypt(lua);
    bindConfigs(lua);
    bindModules(lua);
}

void bindGraphicsSubsystem(LuaInterface& lua)
{
    bindGraphics(lua);
    bindAtlas(lua);
    bindTextures(lua);
    bindShaders(lua);
}

void bindWindowSubsystem(LuaInterface& lua)
{
    bindWindow(lua);
    bindMouse(lua);
}

void bindTextAndParticles(LuaInterface& lua)
{
    bindFonts(lua);
    bindParticleEffectType(lua);
    bindParticles(lua);
}

void bindNetworkSubsystem(LuaInterface& lua)
{
    bindLoginHttp(lua);
    bindHttp(lua);
    bindProxy(lua);
    bindServer(lua);
    // Only fills in the script class. Network traffic is moved by Connection::poll in the logic
    // turn.
    bindConnection(lua);
    bindProtocol(lua);
    bindInputMessage(lua);
    bindOutputMessage(lua);
}

void bindSoundSubsystem(LuaInterface& lua)
{
    bindSoundManager(lua);
    bindSoundSource(lua);
    bindSoundEffect(lua);
    bindSoundChannel(lua);
}

// A base class is bound before the classes that derive from it.
void bindWidgetSubsystem(LuaInterface& lua)
{
    bindUIManager(lua);
    bindWidget(lua);
    bindLayouts(lua);
    bindTextEdit(lua);
    bindQrCode(lua);
    bindParticlesWidget(lua);
}

} // namespace

void bindFramework(LuaInterface& lua)
{
    // A new binding function has to be called from one of these groups or from here, since
    // declaring it in the header alone gives scripts nothing.
    bindCore(lua);
    bindGraphicsSubsystem(lua);
    bindWindowSubsystem(lua);
    bindTextAndParticles(lua);
    bindNetworkSubsystem(lua);
    bindSoundSubsystem(lua);
    bindWidgetSubsystem(lua);
    // Comes after the widget classes, because g_html has methods that deal in widgets.
    bindHtmlManager(lua);
}
