#include "script_fixture.h"

#include "framework/script/lua_exception.h"
#include "framework/util/size.h"

namespace {

using Binder = ScriptTest;

constexpr std::string_view skipped = "Lua warning: member function call skipped because the passed object is nil";

TEST_F(Binder, ArgumentsAreFittedToTheSignatureAndConvertFromTheLast)
{
    Square singleton;
    g_lua.bindSingleton("g_square", singleton).method<&Square::getId>("getId");
    g_lua.bindSingleton("g_square", singleton)
        .function("pair", [](int a, uint8_t b) { return std::tuple(a, b); })
        .function("nothing", [] {});
    g_lua.bindClass<Shape>("Shape").method("grow", [](Shape& shape, int by) { return shape.id += by; });
    expectValues({
        {"g_square.getId(), g_square.pair(1, 2, 3)", "7, 1, 2"},
        {"g_square.pair()", "0, 0"},
        {"select('#', g_square.nothing(1))", "0"},
        {"g_square.pair(true, {})", castError("table", "unsigned char")},
        {"g_square:pair(1)", castError("table", "int")},
        {"square:grow(2), square:getId()", "9, 9"},
        {"Shape.grow(5, true)", castError("boolean", "int")},
        {"Shape.grow(nil, true)", castError("boolean", "int")},
    });
}

TEST_F(Binder, AMethodRunsOnAnyObjectOfTheClassThatDeclaresIt)
{
    expectValues({
        {"square:getCorners(), Shape.create():getCorners()", "4, 0"},
        {"square:getSide(), square:getLabel(), square:getId(), square:getClassName()", "3, 'box', 7, 'Square'"},
        {"Square.getIdAgain(Shape.create())", "7"},
        {"Square.getSide(5)", castError("number", "class std::shared_ptr<class Square>")},
        {"Square.getSide(io.stdout)", castError("userdata", "class std::shared_ptr<class Square>")},
        {"Square.getSide(newproxy())", castError("userdata", "class std::shared_ptr<class Square>")},
    });
    EXPECT_EQ(log.texts(), Texts{});
}

TEST_F(Binder, AMethodOnNoObjectWarnsAndGivesADefault)
{
    g_lua.bindClass<Square>("Square")
        .method("getSize", [](const Square&) { return Size(1, 1); })
        .method("getParts", [](const std::shared_ptr<Square>& self) { return std::vector{self}; });
    expectValues({
        {"Square.getSide(), Square.getSide(nil), Square.getSide(Shape.create())", "0, 0, 0"},
        {"Square.getLabel(), Square.getSize(), Square.getParts()", "'', {height=-1, width=-1}, {}"},
        {"square:getParts()[1] == square", "true"},
    });
    EXPECT_EQ(log.warnings(), Texts(6, std::string(skipped)));
}

TEST_F(Binder, AMethodFindsItsPartOfEachObjectOnEveryCall)
{
    lua.run("stranger, shape = Stranger.create(), Shape.create(); shape.id = 1");
    for (int round = 0; round < 3; ++round) {
        expectValues({
            {"Shape.getId(square), Shape.getId(Shape.create()), Square.getIdAgain(square)", "7, 7, 7"},
            {"Shape.getId(stranger), Square.getSide(Shape.create()), Square.getSide(stranger)", "0, 0, 0"},
        });
    }
    EXPECT_EQ(log.warnings(), Texts(9, std::string(skipped)));
}

TEST_F(Binder, ExceptionsBecomeScriptErrorsWithATraceback)
{
    g_lua.bindGlobals()
        .function("own", [] { throw stdext::exception("no"); })
        .function("standard", [] { throw std::out_of_range("far"); })
        .function("odd", [] { throw 5; });
    EXPECT_EQ(lua.eval("odd()"), "error: Unknown C++ exception");
    const auto expectErrors = [this] {
        expectValues({
            {"own()", "error: C++ call failed: no"},
            {"standard()", "error: C++ std::exception: far"},
            {"coroutine.wrap(function() return select(2, pcall(own)):match('[^\\n]*') end)()", "'C++ call failed: no'"},
            {"Shape.getId(1)", castError("number", "class std::shared_ptr<class Shape>")},
        });
        EXPECT_NE(lua.errorOf("own()").find("stack traceback:"), std::string::npos);
    };
    expectErrors();
    // Scripts run from a catch block take another road through bound functions.
    try {
        throw std::runtime_error("being handled");
    } catch (const std::exception&) {
        expectErrors();
    }
}

TEST_F(Binder, ASingletonClassHasOneInstanceInAState)
{
    Square first;
    Square second;
    first.id = 1;
    second.id = 2;
    g_lua.bindSingleton("g_first", first).method<&Square::getId>("getId");
    g_lua.bindSingleton("g_first", first).method<&Square::getSide>("getSide");
    EXPECT_THROW(g_lua.bindSingleton("g_second", second), std::logic_error);
    EXPECT_EQ(lua.eval("g_first.getId(), g_first.getSide()"), "1, 3");
}

TEST_F(Binder, AScriptErrorCrossesNativeFramesUnchangedAndUnwindsThem)
{
    g_lua.bindGlobals().function("take", [](Size, const ShapePtr&) {});
    lua.run("trap = setmetatable({}, {__index = function() error({code = 3}) end})");
    const std::string code = "pcall(take, trap, square)";
    EXPECT_EQ(lua.eval(code), "false, {code=3}");
    EXPECT_EQ(lua.eval("coroutine.wrap(function() return " + code + " end)()"), "false, {code=3}");
    try {
        throw std::runtime_error("being handled");
    } catch (const std::exception&) {
        EXPECT_EQ(lua.eval(code), "false, {code=3}");
    }
    EXPECT_EQ(square->getSharedOwnerCount(), 2);
}

TEST_F(Binder, ABrokenTracebackFunctionLeavesTheBareText)
{
    for (const char* sabotage : {"debug.traceback = function() Square.getSide(1) end", "debug.traceback = error",
                                 "debug.traceback = function() return {} end", "debug = nil"}) {
        lua.run(sabotage);
        EXPECT_EQ("error: " + lua.errorOf("Shape.getId(1)"), castError("number", "class std::shared_ptr<class Shape>"));
    }
}

TEST_F(Binder, EndlessRecursionEndsInAnError)
{
    g_lua.bindGlobals().function("fire", [] { g_lua.callGlobalField("events", "onFire"); });
    lua.run("events = {onFire = function() fire() end}; fire()");
    EXPECT_TRUE(log.contains("C stack overflow"));

    log.clear();
    lua.run("function events.onFire() return 1 + events.onFire() end; fire()");
    EXPECT_TRUE(log.contains("stack overflow"));

    lua.run("function Shape_fieldmethods.get_loop(self) return self.loop end; local _ = square.loop");
}

TEST_F(Binder, ProtectedCallsAdjustTheirResultsAndSpareTheCallersValues)
{
    g_lua.pushText("mine");
    g_lua.compileFunction("return 3, 4, 5", "=test");
    EXPECT_EQ(g_lua.protectedCall(0, 1), 1);
    EXPECT_EQ(g_lua.popValue<int>(), 3);

    g_lua.compileFunction("error('no')", "=test");
    g_lua.pushNumber(1);
    EXPECT_THROW(g_lua.protectedCall(1, 2), LuaException);

    g_lua.pushNil();
    g_lua.pushNumber(1);
    EXPECT_EQ(g_lua.dispatchCall(1, 2), 2);
    EXPECT_EQ(g_lua.stackSize(), 3);
    g_lua.pop(2);

    g_lua.pushBoolean(true);
    EXPECT_THROW(g_lua.popValue<int>(), LuaBadValueCastException);
    EXPECT_EQ(g_lua.popText(), "mine");
}

class Callbacks : public ScriptTest {
protected:
    using Callback = std::function<void(int, const std::string&)>;

    Callbacks()
    {
        g_lua.bindGlobals().function("keep", [this](const Callback& given) { callback = given; });
    }

    Callback callback;
};

TEST_F(Callbacks, RunWhileAScriptKeepsTheFunction)
{
    lua.run("function kept(...) got = {...}; return 1, 2 end; keep(kept)");
    g_lua.collectGarbage();
    callback(1, "a");
    EXPECT_EQ(lua.eval("got"), "{1, 'a'}");

    lua.run("kept = nil");
    g_lua.collectGarbage();
    callback(2, "b");
    EXPECT_EQ(takeErrors(), Texts{"Lua function callback failed: LUA ERROR: attempt to call an expired lua function "
                                  "from C++,did you forget to hold a reference for that function?"});

    lua.run("keep(nil)");
    EXPECT_FALSE(callback);
    EXPECT_NE(lua.errorOf("keep(setmetatable({}, {__call = print}))").find("cast a 'table'"), std::string::npos);
}

TEST_F(Callbacks, LogTheirFailure)
{
    lua.run("function kept() error('no', 0) end; keep(kept)");
    callback(1, "a");
    EXPECT_EQ(takeErrors(), (Texts{"Lua exception: no", "Lua function callback failed: LUA ERROR:"}));
}

TEST_F(Callbacks, CostNothingMoreWhenTheSameFunctionIsPassedAgain)
{
    EXPECT_EQ(lua.eval(R"(
        local function heap() collectgarbage(); return collectgarbage('count') end
        local before = heap()
        for _ = 1, 50000 do keep(print) end
        return heap() - before < 50)"),
              "true");
}

} // namespace
