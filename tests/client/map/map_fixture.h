#pragma once

#include "client/client.h"
#include "client/game/game.h"
#include "client/map/map_observer.h"
#include "client/things/effect.h"
#include "framework/core/app_state.h"
#include "support/client_map/test_world.h"
#include "support/core/log_capture.h"
#include "support/script/script_engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

inline void PrintTo(const Position& position, std::ostream* out)
{
    *out << position.toString();
}

using Texts = std::vector<std::string>;

inline constexpr Position here(100, 100, 7);

/// Things beyond the standard ones.
namespace MapItem {
inline constexpr uint16_t lever = 120;     ///< On bottom, force use.
inline constexpr uint16_t statue = 121;    ///< Not moveable.
inline constexpr uint16_t shadow = 122;    ///< Ignored by looks.
inline constexpr uint16_t tallCrate = 123; ///< Elevation 20.
inline constexpr uint16_t field = 124;     ///< Not pathable.
inline constexpr uint16_t stairs = 125;    ///< Ground that is not pathable, minimap colour 210.
inline constexpr uint16_t corpse = 126;    ///< Lying, 2 by 2.
inline constexpr uint16_t banner = 127;    ///< Displaced.
inline constexpr uint16_t roof = 128;      ///< Ground of 2 by 2, speed 155.
inline constexpr uint16_t swamp = 129;     ///< Ground of speed 3000.
} // namespace MapItem
inline constexpr uint16_t largeEffect = 2;

inline TestAssetOptions mapAssets()
{
    using enum ThingAttr;
    return {.extraThings = {
                {.id = MapItem::lever, .attributes = {{OnBottom}, {ForceUse}}},
                {.id = MapItem::statue, .attributes = {{NotMoveable}}},
                {.id = MapItem::shadow, .attributes = {{IgnoreLook}}},
                {.id = MapItem::tallCrate, .attributes = {{Elevation, 20}}, .area = {0, 0, 4, 4}},
                {.id = MapItem::field, .attributes = {{NotPathable}}},
                {.id = MapItem::stairs, .attributes = {{Ground, 150}, {NotPathable}, {MinimapColor, 210}}},
                {.id = MapItem::corpse, .attributes = {{LyingCorpse}}, .size = {2, 2}},
                {.id = MapItem::banner, .attributes = {{Displacement, 8, 8}}},
                {.id = MapItem::roof, .attributes = {{Ground, 155}}, .size = {2, 2}, .area = {0, 0, 8, 8}},
                {.id = MapItem::swamp, .attributes = {{Ground, 3000}}},
                {.category = ThingCategory::Effect, .id = largeEffect, .size = {2, 2}, .phases = 3},
            }};
}

inline EffectPtr playEffect(uint16_t id, const Position& position)
{
    auto effect = std::make_shared<Effect>();
    effect->setId(id);
    g_map.addThing(effect, position);
    return effect;
}

template<class Things>
std::vector<uint32_t> idsOf(const Things& things)
{
    std::vector<uint32_t> ids;
    for (const auto& thing : things)
        ids.push_back(thing->getId());
    return ids;
}

/// Stands for the game's view and for the sounds, and notes what the map tells them.
class MapListener final : public MapObserver, public MapSoundObserver {
public:
    MapListener()
    {
        g_map.addMapView(this);
        g_map.setSoundObserver(this);
    }
    ~MapListener()
    {
        g_map.removeMapView(this);
        g_map.setSoundObserver(nullptr);
    }

    /// In alphabetical order, each once.
    Texts take()
    {
        const std::set<std::string> heard = std::exchange(m_heard, {});
        return {heard.begin(), heard.end()};
    }

    std::set<TilePtr> tilesWithTexts;
    /// Each report of the shift key, as held or not.
    std::vector<bool> shiftStates;

private:
    void onVisibleTilesChange() override { m_heard.insert("refresh"); }
    void onTileUpdate(const Position& position) override { m_heard.insert("tile " + position.toString()); }
    void onCoveringChange() override { m_heard.insert("covering"); }
    void onCameraMove() override {}
    void onShiftKeyState(bool held) override { shiftStates.push_back(held); }
    void onWorldReset() override { m_heard.insert("unfollow"); }
    void onWorldLightChange() override {}
    void onMapShaderChange(std::string_view /*name*/) override {}
    bool isGameView() const override { return true; }
    void addTileWithTexts(const TilePtr& tile) override { tilesWithTexts.insert(tile); }
    void removeTileWithTexts(const TilePtr& tile) override { tilesWithTexts.erase(tile); }

    void invalidateAmbientPosition(const Position& position) override
    {
        m_heard.insert("sound " + position.toString());
    }
    void requestAmbientRebuild() override { m_heard.insert("all sounds"); }
    void resetSoundState() override { m_heard.insert("silence"); }

    std::set<std::string> m_heard;
};

/// A world that is centred on `here`, with the client's script tables. Scripts get `here` and `at(x, y, z = 7)`.
class MapTest : public testing::Test {
protected:
    MapTest()
    {
        resetSwitches();
        Client::registerLuaFunctions();
        g_map.setCentralPosition(here);
        lua.run("function at(x, y, z) return {x = x, y = y, z = z or 7} end here = at(100, 100)");
        log.clear();
    }

    /// Tests share the process when the binary runs whole, and these are the switches that some of them turn.
    static void resetSwitches()
    {
        g_appState.optimize(true);
        g_appState.forceEffectOptimization(true);
        g_appState.setDrawEffectOnTop(false);
        g_appState.setDrawTexts(true);
        g_appState.setAnimatedTextScale(1.0F);
        g_appState.setStaticTextScale(1.0F);
        g_game.enableTileThingLuaCallback(false);
        g_map.setFloatingEffect(true);
    }

    ScriptEngine lua;
    TestWorld world{mapAssets()};
    LogCapture log;
};
