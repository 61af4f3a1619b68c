#include "script_fixture.h"

#include <thread>

namespace {

using Objects = ScriptTest;

TEST_F(Objects, BehaveInScripts)
{
    lua.runTestFile("tests/framework/script/lua_object_test.lua");
}

TEST_F(Objects, AreOwnedByEachHandleUntilItIsCollected)
{
    lua.set("again", square);
    EXPECT_EQ(square->getSharedOwnerCount(), 3);
    EXPECT_EQ(lua.eval("again == square, rawequal(again, square)"), "true, false");

    lua.run("again, square = nil");
    g_lua.collectGarbage();
    EXPECT_EQ(square->getSharedOwnerCount(), 1);
}

TEST_F(Objects, SurviveTheReleaseOfTheirHandleDuringAMethod)
{
    g_lua.bindClass<Square>("Square").method("poke", [](Square& self) {
        g_lua.callGlobalField("events", "onPoke");
        return self.weak_from_this().use_count();
    });
    lua.run("only = Square.create(); events = {onPoke = function() Square_mt.__gc(only) end}");
    EXPECT_EQ(lua.eval("only:poke()"), "1");
}

TEST_F(Objects, ShareTheirFieldsWithNativeCodeButNotWithCopies)
{
    square->setField("size", 5);
    square->setField("gone", true);
    square->clearScriptField("gone");
    g_lua.compileFunction("return self.size * 2", "=test");
    square->setScriptField("twice");
    EXPECT_EQ(lua.eval("square:twice(), square.gone"), "10, nil");

    lua.set("copy", std::make_shared<Square>(*square));
    EXPECT_EQ(lua.eval("copy:getFieldsTable()"), "nil");

    square->releaseLuaFieldsTable();
    EXPECT_EQ(lua.eval("square.size, square:getFieldsTable()"), "nil, nil");
}

TEST_F(Objects, LeaveTheirFieldsToTheScriptThreadWhenTheyDieElsewhere)
{
    lua.run("watch = setmetatable({{}}, {__mode = 'v'}); square.held = watch[1]; square = nil");
    g_lua.collectGarbage();
    std::thread([last = std::move(square)]() mutable { last.reset(); }).join();
    EXPECT_EQ(lua.eval("collectgarbage(); return #watch"), "1");

    g_lua.collectGarbage();
    EXPECT_EQ(lua.eval("#watch"), "0");
}

TEST(ObjectLifetime, AnObjectMayOutliveTheStateThatHeldItsFields)
{
    const auto object = std::make_shared<LuaObject>();
    {
        const ScriptEngine first;
        object->setField("size", 1);
    }
    object->setField("size", 2);
    object->callLuaField("onNothing");

    ScriptEngine second;
    second.set("object", object);
    EXPECT_EQ(second.eval("object.size"), "nil");
}

TEST_F(Objects, OfAnUnboundClassAreFatal)
{
    struct Unbound : Shape {};
    EXPECT_EXIT(lua.set("x", std::make_shared<Unbound>()), testing::ExitedWithCode(255), "");
}

} // namespace
