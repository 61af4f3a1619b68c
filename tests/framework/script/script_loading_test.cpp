/*
 * Tests how scripts are found, compiled and run, whether a script or native code asks for them.
 * The tests put small Lua files into mounted resources, start them through g_lua or the lua
 * helper, and compare the results as text. A failed load reaches a script as an error that pcall
 * can catch, while runScriptSafely turns it into a false result and a log line.
 */
#include "script_fixture.h"

#include "framework/script/lua_exception.h"
#include "support/resources/mounted_resources.h"

#include <filesystem>

namespace {

class Loading : public ScriptTest {
protected:
    MountedResources files;
};

TEST_F(Loading, RelativePathsStartAtTheRunningScript)
{
    files.add("/init.lua", "dofile('mods/a/main')");
    files.add("/x.lua", "return 'root'");
    files.add("/mods/a/x.lua", "return 'near', 2");
    files.add("/mods/a/b.c.lua", "return {name = 'dotted'}");
    // The parentheses around dofile('x') cut its two results down to 'near', while pcall in the
    // coroutine passes on the 2 as well. The coroutine runs on a Lua stack of its own, yet 'x'
    // must still resolve beside main.lua.
    files.add("/mods/a/main.lua", R"(
        got = {(dofile('x')), dofile('/x'), (loadfile('x.lua', 'extra')()), require('b.c').name}
        inCoroutine = coroutine.wrap(function() return {pcall(dofile, 'x')} end)()
        resolved = g_resources.resolvePath('y.png'))");
    EXPECT_TRUE(g_lua.runScriptSafely("init.lua"));
    EXPECT_EQ(lua.eval("got, inCoroutine, resolved"),
              "{'near', 'root', 'near', 'dotted'}, {true, 'near', 2}, '/mods/a/y.png'");
}

TEST_F(Loading, FailuresAreRaisedToScriptsAndLoggedForNativeCode)
{
    files.add("/syntax.lua", "local = 1");
    files.add("/raises.lua", "error({code = 4})");
    files.add("/itself.lua", "dofile('/itself')");
    EXPECT_TRUE(lua.errorOf("loadfile('/none')").starts_with("unable to open file '/none.lua'"));
    EXPECT_TRUE(lua.errorOf("dofile('/syntax')").starts_with("LUA ERROR: /syntax.lua:1:"));
    EXPECT_NE(lua.errorOf("require('none')").find("\n\tunable to open file '/none.lua'"), std::string::npos);
    EXPECT_EQ(lua.eval("pcall(dofile, '/raises')"), "false, {code=4}");
    EXPECT_EQ(lua.errorOf("dofile('/itself')"), "C stack overflow");

    for (const std::string name : {"none", "syntax", "raises"}) {
        EXPECT_FALSE(g_lua.runScriptSafely(name));
        EXPECT_TRUE(log.contains("Failed to load script '" + name + "': "));
    }
}

TEST_F(Loading, DofilesRunsADirectoryInOrder)
{
    for (const std::string name : {"b.lua", "a_test.lua", "m/c_test.lua", "m.lua", "notes.txt"})
        files.add("/dir/" + name, "ran = ran .. ' " + name + "'");
    // The link leads from m back to /dir, so a recursive walk that followed it would come upon the
    // same files again.
    std::filesystem::create_directory_symlink("..", files.work.path("dir/m/back"));
    // The contents of m run before m.lua. Comparing whole paths as text would give the opposite
    // order, since '.' sorts before '/'.
    expectValues({
        {"ran = ''; dofiles('/dir'); return ran", "' a_test.lua b.lua m.lua'"},
        {"ran = ''; dofiles('/dir', true); return ran", "' a_test.lua b.lua m/c_test.lua m.lua'"},
        {"ran = ''; dofiles('/dir', true, '_test', 'extra'); return ran", "' a_test.lua m/c_test.lua'"},
    });
}

TEST_F(Loading, MarkupCodeCompilesAsABodyOrAsAFunctionExpression)
{
    // The name begins with the letters of the keyword function, yet the call to it below must
    // compile as a body, not as a function expression.
    lua.run("function functionality(self) calls = (calls or 0) + self:getId() end");
    g_lua.compileFunction("functionality(self)", "=test");
    square->setScriptField("body");
    g_lua.compileFunction("function(_, a) return a, g_resources.resolvePath('x') end", "@/ui/a.qvui:3: [@onClick]");
    square->setScriptField("whole");
    EXPECT_EQ(lua.eval("calls, __func, square:whole(5)"), "nil, nil, 5, '/ui/x'");
    EXPECT_EQ(lua.eval("square:body(); return calls"), "7");

    g_lua.evalExpression("1 + 2", "=test");
    EXPECT_EQ(g_lua.popText(), "3");
    g_lua.compileFunction("", "=test");
    EXPECT_EQ(g_lua.popValue<ShapePtr>(), nullptr);
    EXPECT_THROW(g_lua.compileFunction("end end", "=test"), LuaException);
    EXPECT_THROW(g_lua.evalExpression("nothing.here", "=test"), LuaException);
}

TEST_F(Loading, NativeCodeCanNameTheLineThatCalledIt)
{
    // Level 1 is the calling line, which is 2 here because of the leading newline. Level 50 lies
    // beyond the stack and gives ':0'.
    g_lua.bindGlobals().function("where", [](int level) { return g_lua.sourceLineAt(level); });
    files.add("/a/b.lua", "\nreturn {where(1), where(50)}");
    EXPECT_EQ(lua.eval("dofile('/a/b')"), "{'/a/b.lua:2', ':0'}");
}

} // namespace
