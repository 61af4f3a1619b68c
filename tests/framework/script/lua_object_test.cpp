/*
 * Checks the handles through which Lua scripts hold shared C++ objects: who owns the object, how
 * long it lives while its methods run, where its script fields stay and which metatable it gets.
 * The `Objects` tests start from the fixture's engine, in which `square` is owned by the fixture
 * and by the handle in a script global. Tests that need a state to end, or one that no script has
 * touched, build engines of their own. Many tests read a field three times before they change
 * something, so that an answer remembered from those reads would show as a wrong one.
 */
#include "script_fixture.h"

#include "framework/core/stats.h"
#include "framework/script/lua_object_fields.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

class Objects : public ScriptTest {
protected:
    /// Gives scripts, as `only`, a square that nothing else owns, and what watches it.
    std::weak_ptr<Square> giveOnlyShareToScripts()
    {
        auto object = std::make_shared<Square>();
        lua.set("only", object);
        // The weak pointer is made before the local share goes, so after the return the handle in
        // `only` is the sole owner.
        return object;
    }
};

TEST_F(Objects, BehaveInScripts)
{
    lua.runTestFile("tests/framework/script/lua_object_test.lua");
}

TEST_F(Objects, GiveTheSameAnswerOnEveryReadOfAHandle)
{
    lua.runTestFile("tests/framework/script/lua_lookup_test.lua");
}

TEST_F(Objects, AreOwnedByEachHandleUntilItIsCollected)
{
    lua.set("again", square);
    // Each push makes a handle with a share of its own: the fixture's member, the handle in
    // `square` and the one in `again` make 3.
    EXPECT_EQ(square->getSharedOwnerCount(), 3);
    // The two handles are different userdata, so only an equality metamethod can make `==` true.
    EXPECT_EQ(lua.eval("again == square, rawequal(again, square)"), "true, false");

    lua.run("again, square = nil");
    // Clearing the globals releases nothing by itself. The shares go when the collector finalises
    // the handles, and the fixture's is left.
    g_lua.collectGarbage();
    EXPECT_EQ(square->getSharedOwnerCount(), 1);
}

TEST_F(Objects, SurviveTheReleaseOfTheirHandleDuringAMethod)
{
    g_lua.bindClass<Square>("Square").method("poke", [](Square& self) {
        g_lua.callGlobalField("events", "onPoke");
        // Counts the owners without adding one, which `shared_from_this()` would do.
        return self.weak_from_this().use_count();
    });
    // Calling `__gc` by hand makes the handle give up its share at a known moment, in the middle
    // of `poke`. The 1 that is left is the share that keeps the object alive for the running
    // method.
    lua.run("only = Square.create(); events = {onPoke = function() Square_mt.__gc(only) end}");
    EXPECT_EQ(lua.eval("only:poke()"), "1");
}

TEST_F(Objects, ReleasedDuringTheirMethodAreFreedWhenItEnds)
{
    g_lua.bindClass<Square>("Square").method("poke", [](Square& self) {
        g_lua.callGlobalField("events", "onPoke");
        // Reads the object after the script has released its handle, so the object has to be alive
        // up to here.
        return self.getSide();
    });
    const std::weak_ptr<Square> watch = giveOnlyShareToScripts();
    lua.run("events = {onPoke = function() Square_mt.__gc(only) end}");
    EXPECT_EQ(lua.eval("only:poke()"), "3");
    // No collection runs before this check: the object must go as soon as the method has ended.
    EXPECT_TRUE(watch.expired());
}

/// The object of the tests below, which its methods may not see die before they end.
std::weak_ptr<Square> methodObject;

// Gives -1 instead of reading a dead object. `methodObject` must be set before the method is
// called, as an empty weak pointer counts as expired too.
int sideUnlessDead(const Square& self)
{
    return methodObject.expired() ? -1 : self.getSide();
}

TEST_F(Objects, StayAliveThroughNestedMethodsWhenAnInnerOneReleasesTheirHandle)
{
    g_lua.bindClass<Square>("Square")
        .method("poke",
                [](Square& self) {
                    g_lua.callGlobalField("events", "onPoke");
                    return sideUnlessDead(self);
                })
        .method("inner", [](Square& self) {
            g_lua.callGlobalField("events", "onInner");
            return sideUnlessDead(self);
        });
    methodObject = giveOnlyShareToScripts();
    // `held` and `only` are the same handle. The calls nest as `poke`, `onPoke`, `inner`,
    // `onInner`, and the innermost releases the handle, so the object must outlast the end of
    // `inner` and then the rest of `poke`.
    lua.run("events = {onPoke = function() local held = only; inner = held:inner() end,"
            "          onInner = function() Square_mt.__gc(only) end}");
    // Lua evaluates the list from left to right, so `inner` is read after `poke` has set it.
    EXPECT_EQ(lua.eval("only:poke(), inner"), "3, 3");
    EXPECT_TRUE(methodObject.expired());
}

TEST_F(Objects, StayAliveThroughAMethodWhoseFrameLostTheirHandle)
{
    // A script error raised and caught inside a method empties its frame, so the handle may be collected.
    g_lua.bindClass<Square>("Square").method("poke", [](Square& self) {
        g_lua.pop(g_lua.stackSize());
        g_lua.callGlobalField("events", "onPoke");
        return sideUnlessDead(self);
    });
    methodObject = giveOnlyShareToScripts();
    // With the frame emptied, the global is the last reference to the handle. Clearing it lets the
    // collector finalise the handle while `poke` is still running.
    lua.run("events = {onPoke = function() only = nil; collectgarbage(); collectgarbage() end}");
    EXPECT_EQ(lua.eval("only:poke()"), "3");
    EXPECT_TRUE(methodObject.expired());
}

TEST_F(Objects, ShareTheirFieldsWithNativeCodeButNotWithCopies)
{
    square->setField("size", 5);
    square->setField("gone", true);
    square->clearScriptField("gone");
    // Leaves the compiled function on the stack, from where `setScriptField` takes it as the value
    // of the field.
    g_lua.compileFunction("return self.size * 2", "=test");
    square->setScriptField("twice");
    EXPECT_EQ(lua.eval("square:twice(), square.gone"), "10, nil");

    // Copying the C++ object does not copy its fields: the copy has no fields table at all, not an
    // empty one.
    lua.set("copy", std::make_shared<Square>(*square));
    EXPECT_EQ(lua.eval("copy:getFieldsTable()"), "nil");

    square->releaseLuaFieldsTable();
    EXPECT_EQ(lua.eval("square.size, square:getFieldsTable()"), "nil, nil");
}

TEST_F(Objects, LeaveTheirFieldsToTheScriptThreadWhenTheyDieElsewhere)
{
    // The weak values of `watch` do not keep the inner table alive, so its length tells whether
    // the fields of the square still do.
    lua.run("watch = setmetatable({{}}, {__mode = 'v'}); square.held = watch[1]; square = nil");
    g_lua.collectGarbage();
    // The collection above took the handle, so this is the last share and the destructor runs on
    // the other thread. Lua states are not thread-safe, so the fields table has to wait for the
    // script thread.
    std::thread([last = std::move(square)]() mutable { last.reset(); }).join();
    // A plain collection still finds the table referenced. Only the engine's own `collectGarbage`
    // below lets go of it first.
    EXPECT_EQ(lua.eval("collectgarbage(); return #watch"), "1");

    g_lua.collectGarbage();
    EXPECT_EQ(lua.eval("#watch"), "0");
}

TEST_F(Objects, ShowEveryHandleTheFieldsThatTheyGainAfterUse)
{
    lua.set("again", square);
    // Both handles find no such field before one is set, so a remembered nil would hide the 4 that
    // is set through the other handle.
    const std::string_view use = "for _ = 1, 3 do local _ = square.size, again.size end";
    lua.run(use);
    lua.run("square.size = 4");
    EXPECT_EQ(lua.eval("again.size"), "4");

    // The same again with the field set from C++, after the old table was dropped.
    square->releaseLuaFieldsTable();
    lua.run(use);
    EXPECT_EQ(lua.eval("again.size, square.size"), "nil, nil");
    square->setField("size", 6);
    EXPECT_EQ(lua.eval("again.size, square.size"), "6, 6");

    lua.set("copy", std::make_shared<Square>(*square));
    lua.run("for _ = 1, 3 do local _ = copy.size end");
    EXPECT_EQ(lua.eval("copy.size"), "nil");
}

TEST_F(Objects, LeaveNoFieldsToAnObjectAtTheAddressOfOneThatDied)
{
    // Whether an address is reused is up to the allocator, so many objects try.
    lua.run("seen = 0");
    for (int round = 0; round < 100; ++round) {
        auto object = std::make_shared<Square>();
        lua.set("object", object);
        lua.run("for _ = 1, 3 do local _ = object.size end; object.size = 1; object = nil");
        g_lua.collectGarbage();
        // The last share dies in turn on another thread and on this one, as the fields are given
        // up differently there.
        if (round % 2 == 0)
            std::thread([last = std::move(object)]() mutable { last.reset(); }).join();
        else
            object.reset();
        // Allocated right after the death, when the old address is most likely to be handed out
        // again. One field left over would raise `seen`.
        lua.set("object", std::make_shared<Square>());
        lua.run("for _ = 1, 3 do if object.size ~= nil then seen = seen + 1 end end; object = nil");
        g_lua.collectGarbage();
    }
    EXPECT_EQ(lua.eval("seen"), "0");
}

TEST_F(Objects, ShowUsedHandlesTheFieldsCopiedFromAnother)
{
    square->setField("size", 5);
    const auto copy = std::make_shared<Square>();
    lua.set("copy", copy);
    lua.run("for _ = 1, 3 do local _ = copy.size end");
    // Changes the fields from C++ without going through the handle that scripts have already used.
    LuaObjectFields::copy(*square, *copy);
    EXPECT_EQ(lua.eval("copy.size"), "5");
}

TEST_F(Objects, LogAGetterThatFailsOnAUsedHandleAndGiveNil)
{
    // The field is set to 5 so that the nil below can come only from the failing getter, not from
    // a missing field.
    lua.run("for _ = 1, 3 do local _ = square.size end; square.size = 5");
    lua.run("function Square_fieldmethods.get_size() error('no size') end");
    EXPECT_EQ(lua.eval("square.size, square:getSide()"), "nil, 3");
    const Texts errors = takeErrors();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_THAT(errors[1], testing::StartsWith("Protected lua call failed: LUA ERROR:"));
}

TEST_F(Objects, AreCountedInStatisticsUnderTheirEventsName)
{
    lua.run("square.onPoke = function(self) return self:getSide() end");
    lua.run("for _ = 1, 3 do local _ = square.onPoke, square.getSide end");
    // Cleared after the reads above, so that the 3 in the row counts just the three calls below.
    g_stats.clear(StatsLua);
    g_stats.resume();
    for (int call = 0; call < 3; ++call)
        square->callLuaField("onPoke");
    g_stats.pause();
    EXPECT_THAT(g_stats.get(StatsLua, 10, false), testing::HasSubstr("\nSquare:onPoke|3|"));
}

TEST(ObjectLifetime, AnObjectMayOutliveTheStateThatHeldItsFields)
{
    const auto object = std::make_shared<LuaObject>();
    {
        const ScriptEngine first;
        object->setField("size", 1);
    }
    // No engine exists here, while the object still remembers fields from one that ended. Both
    // calls must do nothing, and neither 1 nor 2 may turn up in the second engine.
    object->setField("size", 2);
    object->callLuaField("onNothing");

    ScriptEngine second;
    second.set("object", object);
    EXPECT_EQ(second.eval("object.size"), "nil");
}

TEST(ObjectFields, AMetatableThatEitherSetterGivesTheirTableReachesEveryRead)
{
    // Each engine learns of the first such metatable once, so each setter gets an engine of its own.
    for (const std::string setter : {"setmetatable", "debug.setmetatable"}) {
        ScriptEngine lua;
        lua.set("object", std::make_shared<LuaObject>());
        // Setting `own` gives the object a fields table, and the reads of `key` miss while that
        // table has no metatable yet.
        lua.run("object.own = 1; for _ = 1, 3 do local _ = object.key end");
        lua.run(setter + "(object:getFieldsTable(), {__index = function() error('boom', 2) end})");
        EXPECT_EQ(lua.eval("object.key"), "error: boom") << setter;
    }
}

TEST(ObjectClasses, RegisteredAfterScriptsChangedTheirBasesGiveTheSameAnswerOnEveryRead)
{
    // Only tests register classes once scripts have run. A script's own table may then lie along the new class's
    // chain, which it changes unseen later, or an "__index" that runs a script.
    struct Late : LuaObject {};
    // The first script of each pair runs before `Late` is bound, the second after `key` has been
    // read as nil three times. Only then does a read have cause to fail.
    const std::pair<const char*, const char*> cases[] = {
        {"shared = {}; setmetatable(LuaObject, shared); setmetatable(LuaObject_fieldmethods, shared)",
         "shared.__index = function() error('boom', 2) end"},
        {"armed = false; LuaObject_fieldmethods = function() if armed then error('boom', 2) end end", "armed = true"},
    };
    for (const auto& [before, after] : cases) {
        ScriptEngine lua;
        lua.run(before);
        g_lua.bindClass<Late>("Late");
        lua.set("object", std::make_shared<Late>());
        lua.run("for _ = 1, 3 do local _ = object.key end");
        lua.run(after);
        EXPECT_EQ(lua.eval("object.key"), "error: boom") << before;
    }
}

TEST_F(Objects, OfAnUnboundClassAreFatal)
{
    struct Unbound : Shape {};
    // The base `Shape` is bound, but that is not enough: the object's own class must be. The exit
    // happens in a child process, so the test goes on.
    EXPECT_EXIT(lua.set("x", std::make_shared<Unbound>()), testing::ExitedWithCode(255), "");
}

TEST_F(Objects, GetTheMetatableGlobalOfTheirClassThatTheFirstPushFinds)
{
    struct Fresh : LuaObject {};
    g_lua.bindClass<Fresh>("Fresh");
    // Puts a copy of the made metatable into the global, with the same entries but another
    // identity, so that `replacement` can tell which one a handle got.
    lua.run("made = Fresh_mt; Fresh_mt = {mine = true}; for key, value in pairs(made) do Fresh_mt[key] = value end");
    lua.run("replacement = Fresh_mt");
    lua.set("first", std::make_shared<Fresh>());
    // Kept from the first push on.
    lua.run("Fresh_mt = made");
    lua.set("second", std::make_shared<Fresh>());
    lua.run("for _, object in ipairs({first, second}) do object.own = 1; for _ = 1, 3 do name = object:getClassName() "
            "end end");
    EXPECT_EQ(lua.eval("getmetatable(first) == replacement, getmetatable(second) == replacement, name, second.own"),
              "true, true, 'Fresh', 1");
}

TEST_F(Objects, WhoseMetatableGlobalIsNoTableAtTheFirstPushAreFatal)
{
    struct Bare : LuaObject {};
    g_lua.bindClass<Bare>("Bare");
    // The push dies in a child process, so in this one `Bare` is still unpushed when the loop
    // comes to its second value.
    for (const char* value : {"nil", "5"}) {
        lua.run(std::string("Bare_mt = ") + value);
        EXPECT_EXIT(lua.set("x", std::make_shared<Bare>()), testing::ExitedWithCode(255), "") << value;
    }
}

} // namespace
