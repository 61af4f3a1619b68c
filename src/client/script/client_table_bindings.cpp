/*
 * Lets scripts set the opacity of effects by their source, set that of missiles, and switch the
 * drawing of the viewport edge.
 */
#include "client/script/client_bindings.h"

#include "client/client.h"
#include "client/things/effect_source.h"
#include "framework/script/lua_binder.h"

namespace {

// With the source as a template argument, each instance is a separate function that takes only the
// alpha, as scripts call it. The value is passed on without a range check.
template<EffectSource Source>
void setEffectAlpha(float alpha)
{
    g_effectOpacities.setEffectOpacity(Source, alpha);
}

} // namespace

void bindClientTable(LuaInterface& lua)
{
    lua.bindTable("g_client")
        .function<&setEffectAlpha<EffectSource::None>>("setEffectAlpha")
        .function<&setEffectAlpha<EffectSource::OwnSpell>>("setOwnSpellEffectAlpha")
        .function<&setEffectAlpha<EffectSource::OtherPlayerSpell>>("setOtherPlayerSpellEffectAlpha")
        .function<&setEffectAlpha<EffectSource::CreatureSpell>>("setCreatureSpellEffectAlpha")
        .function<&setEffectAlpha<EffectSource::BossAreaCreature>>("setBossAreaCreatureEffectAlpha")
        .function("setMissileAlpha", [](float alpha) { g_effectOpacities.setMissileOpacity(alpha); });

    // These are global functions, not entries of the g_client table.
    lua.bindGlobals()
        .function("setDrawViewportEdge", [](bool draw) { g_client.setDrawViewportEdge(draw); })
        .function("isDrawingViewportEdge", [] { return g_client.isDrawingViewportEdge(); });
}
