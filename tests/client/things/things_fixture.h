#pragma once

#include "client/client.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/attached_effect.h"
#include "client/things/attached_effect_manager.h"
#include "client/things/creature.h"
#include "client/things/item.h"
#include "client/things/paperdoll_manager.h"
#include "framework/script/lua_binder.h"
#include "support/client_assets/test_assets.h"
#include "support/ui/ui_fixture.h"

using Texts = std::vector<std::string>;

/// Stands in for the player's own character, whose class belongs to the session.
class OwnCharacter : public Player {
public:
    bool isLocalPlayer() const override { return true; }
    PlayerGauges getGauges() const override { return gauges; }

    PlayerGauges gauges;
};

/// The standard assets, an empty map around `here`, the client's script tables and a stopped clock.
class ThingsTest : public UiTest {
protected:
    static constexpr Position here{100, 100, 7};

    ThingsTest()
    {
        Client::registerLuaFunctions();
        g_lua.bindClass<OwnCharacter, Player>("OwnCharacter");
        loadTestAssets(files);
        g_map.init();
        g_map.setCentralPosition(here);
        settle();
        log.clear();
    }

    ~ThingsTest() override { releaseWorld(); }

    void releaseWorld()
    {
        g_attachedEffects.clear();
        g_paperdolls.clear();
        g_map.terminate();
        settle();
        unloadTestAssets();
    }

    /// A turn for every millisecond.
    void pass(int millis)
    {
        for (int elapsed = 0; elapsed < millis; ++elapsed) {
            clock.advance(1);
            settle();
        }
    }

    template<class Kind = Monster>
    static std::shared_ptr<Kind> makeCreature(uint16_t look = TestLook::monster)
    {
        auto creature = std::make_shared<Kind>();
        Outfit outfit;
        outfit.id = look;
        creature->setOutfit(outfit);
        return creature;
    }

    static ItemPtr putItem(uint16_t id, const Position& position)
    {
        ItemPtr item = Item::create(id);
        g_map.addThing(item, position, -1);
        return item;
    }

    /// As the server's move does it.
    static void step(const CreaturePtr& creature, Qvn::Direction direction)
    {
        const Position to = creature->getPosition().translatedToDirection(direction);
        g_map.removeThing(creature);
        creature->allowAppearWalk();
        g_map.addThing(creature, to, -1);
    }
};

/// Adds real OpenGL.
class ThingsRenderTest : public ThingsTest {
protected:
    static constexpr Point cell{64, 64};

    ~ThingsRenderTest() override { releaseWorld(); }

    Shot shoot(Thing& thing, DrawPoolType pool = DrawPoolType::MAP)
    {
        return context.render(
            [&] {
                // The order in which tiles draw what stands on them, and attached effects by default.
                g_drawPool.setDrawOrder(DrawOrder::THIRD);
                thing.draw(cell);
            },
            pool);
    }

    RenderContext context;
};
