// How the client's basic values cross to and from scripts. Each type declares its conversions in its own header.

#include "client/assets/game_version.h"
#include "client/assets/light.h"
#include "client/assets/outfit.h"
#include "client/assets/position.h"
#include "client/assets/race_type.h"
#include "client/assets/trade_data.h"
#include "framework/script/lua_value.h"

// An invalid position reaches scripts as nil rather than as a table of odd coordinates, so they
// can test it with a plain if.
void LuaValue<Position>::push(const Position& position)
{
    if (position.isValid())
        LuaRecord(3).field("x", position.x).field("y", position.y).field("z", position.z);
    else
        g_lua.pushNil();
}

// Fails without touching position when the value is not a table. That includes the nil that push
// makes of an invalid position, so such a position does not survive the way back. True means only
// that a table was there: the coordinates are not checked with isValid.
bool LuaValue<Position>::read(int index, Position& position)
{
    if (g_lua.typeAt(index) != LuaType::Table)
        return false;
    const LuaFields table(index);
    position = {table.integer("x"), table.integer("y"), table.integer("z")};
    return true;
}

void describe(LuaRecord& table, const Light& light)
{
    table.field("color", light.color).field("intensity", light.intensity);
}

// Uses the same two keys as describe, so a light can go to a script and come back.
void readFields(const LuaFields& table, Light& light)
{
    light.color = table.integer<uint8_t>("color");
    light.intensity = table.integer<uint8_t>("intensity");
}

// Some keys differ from the member names: id is stored as type, and effect, aura and shader get
// plural keys. Six keys are always written and up to seven more depend on features, so with
// OutfitAddons and Mounts alone the table has eight. A key that was left out reads as nil in Lua.
void describe(LuaRecord& table, const Outfit& outfit)
{
    table.field("type", outfit.id).field("auxType", outfit.auxId);
    if (hasFeature(Feature::OutfitAddons))
        table.field("addons", outfit.addons);
    table.field("head", outfit.head).field("body", outfit.body).field("legs", outfit.legs).field("feet", outfit.feet);
    if (hasFeature(Feature::Mounts))
        table.field("mount", outfit.mount);
    if (hasFeature(Feature::Familiars))
        table.field("familiar", outfit.familiar);
    if (hasFeature(Feature::OutfitDecorations)) {
        table.field("wings", outfit.wings).field("effects", outfit.effect).field("auras", outfit.aura);
        table.field("shaders", outfit.shader);
    }
}

// Mirrors describe, and both must keep the same keys and feature checks. When a feature is off,
// its members are not reset but keep the value they had before the call.
void readFields(const LuaFields& table, Outfit& outfit)
{
    outfit.id = table.integer<uint16_t>("type");
    outfit.auxId = table.integer<uint16_t>("auxType");
    if (hasFeature(Feature::OutfitAddons))
        outfit.addons = table.integer<uint8_t>("addons");
    outfit.head = table.integer<uint8_t>("head");
    outfit.body = table.integer<uint8_t>("body");
    outfit.legs = table.integer<uint8_t>("legs");
    outfit.feet = table.integer<uint8_t>("feet");
    if (hasFeature(Feature::Mounts))
        outfit.mount = table.integer<uint16_t>("mount");
    if (hasFeature(Feature::Familiars))
        outfit.familiar = table.integer<uint16_t>("familiar");
    if (hasFeature(Feature::OutfitDecorations)) {
        outfit.wings = table.integer<uint16_t>("wings");
        outfit.effect = table.integer<uint16_t>("effects");
        outfit.aura = table.integer<uint16_t>("auras");
        // The shader travels as text, unlike the numeric wings, effects and auras beside it.
        outfit.shader = table.text("shaders");
    }
}

void describe(LuaRecord& table, const MarketData& market)
{
    table.field("category", market.category)
        .field("name", market.name)
        .field("requiredLevel", market.requiredLevel)
        .field("restrictVocation", market.restrictVocation)
        .field("showAs", market.showAs)
        .field("tradeAs", market.tradeAs);
}

void describe(LuaRecord& table, const NPCData& npc)
{
    table.field("name", npc.name)
        .field("location", npc.location)
        .field("salePrice", npc.salePrice)
        .field("buyPrice", npc.buyPrice)
        .field("currencyObjectTypeId", npc.currencyObjectTypeId)
        .field("currencyQuestFlagDisplayName", npc.currencyQuestFlagDisplayName);
}

// The outfit becomes a table within this one, with its optional keys chosen by the features as
// above.
void describe(LuaRecord& table, const RaceType& race)
{
    table.field("raceId", race.raceId)
        .field("name", race.name)
        .field("outfit", race.outfit)
        .field("category", race.category)
        .field("hasCategory", race.hasCategory)
        .field("boss", race.boss);
}
