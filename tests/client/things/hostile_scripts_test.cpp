/*
 * Calls the script methods of four kinds of things, an attached effect and a paperdoll with
 * unsuitable arguments, and draws a frame after each value. There are no expectations: the test
 * passes when the process gets to the end.
 */
#include "client/things/effect.h"
#include "client/things/map_pos_info.h"
#include "client/things/missile.h"
#include "things_fixture.h"

namespace {

class HostileScriptsTest : public ThingsRenderTest {};

TEST_F(HostileScriptsTest, NoArgumentCrashesACallOrTheNextFrame)
{
    const CreaturePtr creature = makeCreature(TestLook::human);
    // The order must match the class list at the end of the script, which pairs things[index] with
    // the class of the same index.
    const std::vector<ThingPtr> things{creature, Item::create(TestItem::coins), std::make_shared<Effect>(),
                                       std::make_shared<Missile>()};
    creature->setSpeed(220);
    g_map.addThing(creature, here, -1);
    lua.set("things", things);
    g_lua.bindGlobals().function("drawFrame", [&] {
        // Time moves a little before each frame, so animations and timers changed by a call also
        // take effect.
        clock.advance(7);
        g_drawPool.preDraw(DrawPoolType::MAP, [&] {
            for (const ThingPtr& thing : things)
                thing->draw(cell);
            creature->drawInformation({.camera = creature->getPosition(), .awareRange = {8, 6, 9, 7}}, cell, 0xFF);
        });
    });

    // The aura and the doll are attached again before each method, since an earlier call may have
    // removed them. pcall swallows script errors, which are acceptable here. A nil in the list
    // would end ipairs early, so missing objects and arguments get calls of their own. Walking
    // Thing and AttachableObject as well reaches methods that the class's own table does not list.
    lua.run(R"(
        local aura = AttachedEffect.create(1, 2)
        g_paperdolls.register(1, 1)
        local doll = g_paperdolls.getById(1)
        local far = {x = 2^31 - 1, y = -2^31, z = 255, width = 2^31 - 1, height = -2^31, type = 65535}
        local near = {x = -2^31, y = 2^31 - 1, z = 0}
        local values = {false, 0, 1, 9, -1, 255, 2^31 - 1, -2^31, 1e300, 0 / 0, 'text', far, near, aura, doll,
                        things[2], UIWidget.create()}

        local function abuse(object, class)
            for _, method in pairs(class) do
                if type(method) == 'function' then
                    things[1]:clearAttachedEffects()
                    things[1]:clearPaperdolls()
                    things[1]:attachEffect(aura)
                    things[1]:attachPaperdoll(doll)
                    pcall(method, nil)
                    pcall(method, object)
                    for _, value in ipairs(values) do
                        pcall(method, object, value, value, value, value, value)
                        pcall(method, object, value, near, 1)
                        drawFrame()
                    end
                end
            end
        end

        abuse(aura, AttachedEffect)
        abuse(doll, Paperdoll)
        for index, class in ipairs({Creature, Item, Effect, Missile}) do
            for _, level in ipairs({class, Thing, AttachableObject}) do abuse(things[index], level) end
        end)");
    // Lets work that the last calls scheduled run while the things still exist.
    pass(10);
}

} // namespace
