/*
 * Drives effects, paperdolls and widgets attached to a thing, mostly through Lua. The fixture's
 * script defines helpers whose handlers append to the global table events, and many tests compare
 * that table with the order they expect. Attaching an effect or paperdoll queues its onAttach for
 * a later turn, while detaching reports at once, so tests call settle or pass where the turn
 * matters.
 */
#include "things_fixture.h"

namespace {

class AttachmentTest : public ThingsTest {
protected:
    AttachmentTest()
    {
        lua.set("owner", owner);
        // effect and paperdoll register a template and return it watched, so '+3' and '-3' in
        // events stand for the arrival and departure of id 3. A disguise is an unregistered effect
        // that changes the owner's look. A widget notes whether it was already destroyed when its
        // handler ran.
        lua.run(R"(
            events = {}
            function note(text) table.insert(events, text) end
            function ids(list)
                local result = {}
                for i, element in ipairs(list) do result[i] = element:getId() end
                return result
            end
            function watch(element)
                element.onAttach = function(self) note('+' .. self:getId()) end
                element.onDetach = function(self) note('-' .. self:getId()) end
                return element
            end
            function effect(id) return watch(g_attachedEffects.registerByThing(id, '', 1, 2)) end
            function paperdoll(id, priority)
                local result = watch(g_paperdolls.register(id, 1))
                result:setPriority(priority)
                return result
            end
            function disguise(look)
                local result = AttachedEffect.create(look, 1)
                result:setTransform(true)
                owner:attachEffect(result)
                return result
            end
            function widget(id)
                local result = UIWidget.create()
                result:setId(id)
                result.onDetached = function(self) note(id .. (self:isDestroyed() and ' destroyed' or ' alive')) end
                owner:attachWidget(result)
                return result
            end)");
    }

    uint16_t lookAfter(std::string_view script)
    {
        lua.run(script);
        settle();
        return owner->getOutfit().id;
    }

    CreaturePtr owner = makeCreature(TestLook::human);
};

TEST_F(AttachmentTest, EffectsArriveATurnLateAndLeaveAtOnceOrOnTime)
{
    lua.run(R"(
        local timed, lasting = effect(1), effect(2)
        timed:setDuration(150)
        lasting:setPermanent(true)
        for _, each in ipairs({timed, lasting, effect(3)}) do owner:attachEffect(each) end
        owner:detachEffectById(3))");
    pass(149);
    // Effect 3 is detached before its turn has come, so its '-3' precedes all arrivals, and its
    // '+3' is still delivered later. The timed effect lives 150 ms: it is there at 149 and gone
    // one later.
    EXPECT_EQ(lua.eval("events"), "{'-3', '+1', '+2', '+3'}");
    pass(1);
    EXPECT_EQ(lua.eval("events[5], ids(owner:getAttachedEffects())"), "'-1', {2}");

    lua.run("events = {}; owner:attachEffect(effect(4))");
    owner->clearTemporaryAttachedEffects();
    EXPECT_EQ(lua.eval("ids(owner:getAttachedEffects())"), "{2}");
    // The argument true keeps the handlers quiet, so effect 2 leaves without a '-2'. Effect 4 was
    // cleared before a turn had passed, so only its '-4' is recorded.
    lua.run("owner:clearAttachedEffects(true)");
    EXPECT_EQ(lua.eval("events, owner:getAttachedEffects()"), "{'-4'}, {}");
}

TEST_F(AttachmentTest, HandlersMayChangeTheListThatIsBeingCleared)
{
    const char* const kinds[] = {
        "make, attach, detach, list, clear = effect, owner.attachEffect, owner.detachEffectById,"
        " owner.getAttachedEffects, owner.clearAttachedEffects",
        "make, attach, detach, list, clear = paperdoll, owner.attachPaperdoll, owner.detachPaperdollById,"
        " owner.getPaperdolls, owner.clearPaperdolls"};
    for (const char* kind : kinds) {
        lua.run(kind);
        // All three are still listed when the first handler runs. Detaching 1 again is refused as
        // it is already leaving, 2 goes from within the handler, and clearing then skips it and
        // goes on with 3. The newly attached 9 is not part of the clearing and stays.
        lua.run(R"(
            events = {}
            local first = make(1, 1)
            first.onDetach = function()
                note(#list(owner))
                note(detach(owner, 1))
                note(detach(owner, 2))
                attach(owner, make(9, 0))
            end
            for _, each in ipairs({first, make(2, 1), make(3, 1)}) do attach(owner, each) end
            clear(owner))");
        EXPECT_EQ(lua.eval("events, ids(list(owner))"), "{3, false, '-2', true, '-3'}, {9}") << kind;
    }
}

TEST_F(AttachmentTest, DetachingUndoesWhatAttachingDid)
{
    // The settings are swapped after attaching. If detaching went by the current values, the
    // effect that never hid the owner would take back the count of the one that does.
    lua.run(R"(
        counted, uncounted = effect(1), effect(2)
        counted:setHideOwner(true)
        counted:setDisableWalkAnimation(true)
        owner:attachEffect(counted)
        owner:attachEffect(uncounted)
        for each, value in pairs({[counted] = false, [uncounted] = true}) do
            each:setHideOwner(value)
            each:setDisableWalkAnimation(value)
        end
        owner:detachEffect(uncounted))");
    EXPECT_TRUE(owner->isOwnerHidden() && owner->isDisabledWalkAnimation());
    lua.run("owner:detachEffect(counted)");
    EXPECT_FALSE(owner->isOwnerHidden() || owner->isDisabledWalkAnimation());
}

TEST_F(AttachmentTest, ADisguiseLastsOnlyWhileItsEffectIsAttached)
{
    EXPECT_EQ(lookAfter("owner:detachEffect(disguise(2))"), 1);

    // The first of two disguises decides the look, so taking off the second changes nothing and
    // taking off the first leads back to 1.
    EXPECT_EQ(lookAfter("first, second = disguise(2), disguise(3)"), 2);
    EXPECT_EQ(lookAfter("owner:detachEffect(second)"), 2);
    EXPECT_EQ(lookAfter("owner:detachEffect(first)"), 1);

    // A newer outfit survives the older disguise, also under another one.
    EXPECT_EQ(lookAfter("first = disguise(2)"), 2);
    // Taking off a disguise restores the look beneath it only if no outfit was set meanwhile. Here
    // 3 was, so 3 stays.
    EXPECT_EQ(lookAfter("owner:setOutfit({type = 3}); owner:detachEffect(first)"), 3);
    EXPECT_EQ(lookAfter("first = disguise(2)"), 2);
    EXPECT_EQ(lookAfter("owner:setOutfit({type = 1}); second = disguise(2)"), 2);
    EXPECT_EQ(lookAfter("owner:detachEffect(first)"), 2);
    EXPECT_EQ(lookAfter("owner:detachEffect(second)"), 1);
}

TEST_F(AttachmentTest, PaperdollsAreOrderedByPriorityAndThenByArrival)
{
    // The ids 1 and 3 share priority 2 and keep their order of arrival, behind id 2 with priority
    // 1.
    lua.run("for id, priority in ipairs({2, 1, 2, 3}) do owner:attachPaperdoll(paperdoll(id, priority)) end");
    EXPECT_EQ(lua.eval("ids(owner:getPaperdolls()), events"), "{2, 1, 3, 4}, {}");
    settle();
    owner->detachPaperdollsByPriority(2);
    EXPECT_EQ(lua.eval("ids(owner:getPaperdolls()), events"), "{2, 4}, {'+1', '+2', '+3', '+4', '-1', '-3'}");
}

TEST_F(AttachmentTest, EveryWayOfDetachingAWidgetFiresOnceAndDestroysIt)
{
    // The handler of a runs while a is alive and detaches it once more, which answers false
    // instead of firing again, so the inner false precedes the outer true. The other three ways
    // destroy the widget before the handler runs.
    lua.run(R"(
        a, b, c, d = widget('a'), widget('b'), widget('c'), widget('d')
        local detached = a.onDetached
        a.onDetached = function(self) detached(self); note(owner:detachWidget(self)) end
        note(owner:detachWidget(a))
        note(owner:detachWidgetById('b'))
        c:destroy())");
    owner->clearAttachedWidgets();
    EXPECT_EQ(lua.eval("events"), "{'a alive', false, true, 'b destroyed', true, 'c destroyed', 'd destroyed'}");
    EXPECT_EQ(lua.eval("a:isDestroyed(), owner:getAttachedWidgets()"), "true, {}");
    EXPECT_EQ(log.texts(), Texts{});
}

TEST_F(AttachmentTest, AWidgetHasOneOwnerAndHangsUnderTheHost)
{
    AttachableObject::setWidgetHost(g_ui.getRootWidget());
    // The helper has already attached the label to owner. Attaching it there again adds no second
    // entry, and of the two calls just one is reported.
    lua.run("label, other = widget('label'), Item.create(100); owner:attachWidget(label); other:attachWidget(label)");
    EXPECT_EQ(lua.eval("#owner:getAttachedWidgets(), #other:getAttachedWidgets(), label:getParent() == root"),
              "1, 0, true");
    EXPECT_EQ(log.errors(), Texts{"Failed to attach widget label, this widget is already attached to map."});
}

TEST_F(AttachmentTest, TheRegistriesReportWhatTheyRefuse)
{
    // Registering does not look the thing up, so 9999 is accepted here and reported only by
    // getById.
    lua.run("g_attachedEffects.registerByThing(1, 'a', 9999, 2); g_paperdolls.register(1, 9999)");
    const std::pair<const char*, const char*> refusals[] = {
        {"AttachedEffect.create(1, 4)", "AttachedEffectManager::getInstance(1, 4): invalid thing with id or category."},
        {"g_attachedEffects.getById(2)", "AttachedEffectManager::getById(2): not found."},
        {"g_attachedEffects.getById(1)", "AttachedEffectManager::getById(1): invalid thing with id 9999."},
        {"g_attachedEffects.registerByThing(1, 'b', 1, 2)",
         "AttachedEffectManager::registerByThing(1, b): has already been registered."},
        {"g_attachedEffects.registerByImage(2, 'c', '/halo')",
         "AttachedEffectManager::registerByImage(2, c): Texture(/halo) not found."},
        {"g_paperdolls.register(1, 2)", "PaperdollManager::register(1, 2): has already been registered."},
        {"g_paperdolls.getById(2)", "PaperdollManager::getById(2): not found."},
        {"g_paperdolls.getById(1)", "PaperdollManager::getById(1): invalid thing with id 9999."}};
    for (const auto& [call, error] : refusals) {
        log.clear();
        EXPECT_EQ(lua.eval(call), "nil");
        EXPECT_EQ(log.errors(), Texts{error});
    }
}

TEST_F(AttachmentTest, EffectsAreHandedOutAsCopiesAndPaperdollsAsTheyAre)
{
    // The copy took the handler along when it was handed out, so clearing the template's own
    // afterwards changes nothing and '+1' still comes.
    lua.run(R"(
        template, doll = effect(1), paperdoll(1, 1)
        template:setSpeed(3)
        copy = g_attachedEffects.getById(1)
        template.onAttach = nil
        owner:attachEffect(copy)
        doll:setAddons(5))");
    settle();
    EXPECT_EQ(lua.eval("copy == template, math.floor(copy:getSpeed() * 100 + 0.5), events"), "false, 44, {'+1'}");
    // Addons are bits, and a mask must be held in full: 5 = 4 + 1 contains 4, but not 3 = 2 + 1.
    EXPECT_EQ(lua.eval("g_paperdolls.getById(1) == doll, doll:hasAddon(4), doll:hasAddon(3)"), "true, 1, 0");
}

} // namespace
