/*
 * Binds C++ functions, methods and singletons to Lua and checks what scripts get back: values,
 * defaults, warnings or errors. Most tests hand script text to the fixture's lua helper and
 * compare the printed results or the captured log, while the bound code works on the same global
 * g_lua. Calls also go the other way, from C++ into scripts through protectedCall(),
 * dispatchCall() and std::function callbacks, where errors must cross native frames without
 * leaving values, references or open calls behind.
 */
#include "script_fixture.h"

#include "framework/script/lua_exception.h"
#include "framework/util/size.h"

#include <functional>
#include <stdexcept>

namespace {

using Binder = ScriptTest;

constexpr std::string_view skipped = "Lua warning: member function call skipped because the passed object is nil";

/// Runs the checks from within a catch block, from which scripts take another road through bound functions.
void fromACatchBlock(const std::function<void()>& checks)
{
    try {
        throw std::runtime_error("being handled");
    } catch (const std::exception&) {
        checks();
    }
}

TEST_F(Binder, ArgumentsAreFittedToTheSignatureAndConvertFromTheLast)
{
    Square singleton;
    g_lua.bindSingleton("g_square", singleton).method<&Square::getId>("getId");
    // Binding the same instance under the same name again adds to its table, so getId stays
    // callable.
    g_lua.bindSingleton("g_square", singleton)
        .function("pair", [](int a, uint8_t b) { return std::tuple(a, b); })
        .function("nothing", [] {});
    g_lua.bindClass<Shape>("Shape").method("grow", [](Shape& shape, int by) { return shape.id += by; });
    // Missing arguments become 0 and surplus ones are dropped. Where two arguments are bad, the
    // error names the last, so conversion runs backwards; in Shape.grow(nil, true) it even comes
    // before the check for a missing object. The colon in g_square:pair(1) passes the table itself
    // as a.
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

// Rounds up on request: 7 gives 3 + 1 = 4 with up and 3 without.
int halve(int number, bool up)
{
    return number / 2 + (up ? number % 2 : 0);
}

struct Tally {
    // Returns the running total, so the order of calls shows: 3 * 2 gives 6, then '4' * 0.5 adds 2
    // for 8.
    int add(uint8_t by, float times) { return total += static_cast<int>(by * times); }
    void reset() { total = 0; }
    int total = 0;
};

// Functions that take only numbers and booleans leave the stack as the script passed it, so what lies above their
// arguments must be neither read nor returned.
TEST_F(Binder, SurplusArgumentsOfAnyKindAreNeitherReadNorReturned)
{
    Tally tally;
    // Not a constant, so that the lambda really captures it and takes the closure road.
    int offset = 100;
    g_lua.bindSingleton("g_tally", tally).method<&Tally::add>("add").method<&Tally::reset>("reset");
    g_lua.bindGlobals()
        .function<&halve>("halve")
        .function("split", [](int number) { return std::tuple(number / 2, number % 2 == 1); })
        .function("shift", [offset](int number) { return number + offset; })
        .function("label", [](int number, const std::string& text) { return text + std::to_string(number); });
    g_lua.bindClass<Shape>("Shape")
        .method("grow", [](Shape& shape, int by) { return shape.id += by; })
        .method("shrink", [](const ShapePtr& shape, int by) { return shape->id -= by; });
    // These five extra values follow the real arguments in the calls below, and count() tells how
    // many results came back, which a comparison of values alone could miss when a surplus one
    // trails.
    lua.run("extra = {{}, print, square, 'x', true}; function count(...) return select('#', ...) end");
    expectValues({
        {"halve(7, true, unpack(extra)), halve(7, nil, unpack(extra))", "4, 3"},
        {"count(halve(7, true, unpack(extra))), count(split(7, unpack(extra))), count(g_tally.reset(unpack(extra)))",
         "1, 2, 0"},
        {"(function(...) local a, b, c = split(...); return a, b, c end)(7, {}, 'x')", "3, true, nil"},
        {"g_tally.add(3, 2, unpack(extra)), g_tally.add('4', 0.5, {}), count(g_tally.add(1, 1, {}, {}))", "6, 8, 1"},
        {"shift(1, unpack(extra)), label(2, 'n', unpack(extra)), count(label(2, 'n', {}))", "101, 'n2', 1"},
        {"square:grow(1, unpack(extra)), square:shrink(2, unpack(extra)), square:getId(unpack(extra))", "8, 6, 6"},
        {"count(square:getId(unpack(extra))), count(square:grow(0, {}, {}))", "1, 1"},
        {"halve({}, true)", castError("table", "int")},
    });
    EXPECT_EQ(log.texts(), Texts{});

    // Calling __gc by hand releases the native object while the script still holds its handle. The
    // four calls then give the default 0 and one warning each, and the default still counts as one
    // result.
    lua.run("released = Square.create(); Square_mt.__gc(released)");
    expectValues({{"released:getId({}), released:grow(1, {}), released:shrink(1, {}), count(released:grow(1, {}))",
                   "0, 0, 0, 1"}});
    EXPECT_EQ(log.warnings(), Texts(4, std::string(skipped)));
}

TEST_F(Binder, AMethodRunsOnAnyObjectOfTheClassThatDeclaresIt)
{
    // A value that is no bound object, such as a number or a foreign userdata, raises a cast
    // error. An object of the wrong class is treated as nil instead, as the next test shows.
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
    // The bound function would return Size(1, 1), so the -1 by -1 below can come only from a
    // default Size and shows that the body never ran.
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
        // The same methods meet objects of different classes in turn, so an answer kept from one
        // class and used for another would show. Three calls a round are skipped, which makes nine
        // warnings in three rounds.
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
    // Gathered in a lambda so that the same errors are checked twice, outside and inside a catch
    // block. The match keeps the first line of the message, since a traceback follows it.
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
    fromACatchBlock(expectErrors);
}

/// Counts the frames of native calls that are still open.
struct OpenFrame {
    // The count returns to 0 only if the destructor of every frame ran, which an error that jumped
    // over native frames would prevent. Copying is deleted because a copy would be destroyed
    // without having been counted.
    OpenFrame() { ++count; }
    ~OpenFrame() { --count; }
    OpenFrame(const OpenFrame&) = delete;
    OpenFrame& operator=(const OpenFrame&) = delete;
    static inline int count = 0;
};

TEST_F(Binder, AFailedCallUnwindsEveryFrameBetweenTheThrowAndTheScript)
{
    g_lua.bindGlobals().function("depth", [] { return LuaNativeCall::depth(); }).function("fail", [] {
        const OpenFrame frame;
        throw std::out_of_range("far");
    });
    // Native and script frames alternate: enter(3) calls descend(3), which calls enter(2), and so
    // on to descend(0), where fail() throws. That makes four enter frames and one of fail, five in
    // all, to unwind.
    g_lua.bindClass<Shape>("Shape").method("enter", [](Shape&, int levels) {
        const OpenFrame frame;
        lua_getglobal(g_lua.state(), "descend");
        g_lua.pushNumber(levels);
        g_lua.protectedCall(1, 0);
    });
    lua.run("function descend(levels) if levels == 0 then fail() end square:enter(levels - 1) end");
    const auto expectUnwound = [&] {
        for (const int levels : {0, 3, 40}) {
            const std::string error = lua.errorOf("square:enter(" + std::to_string(levels) + ")");
            EXPECT_TRUE(error.starts_with("C++ call failed: LUA ERROR:")) << levels;
            EXPECT_NE(error.find("C++ std::exception: far"), std::string::npos) << levels;
            EXPECT_EQ(OpenFrame::count, 0) << levels;
            // The 1 is the depth() call itself, so no failed call is still counted as open.
            EXPECT_EQ(lua.eval("depth()"), "1");
            EXPECT_EQ(square->getSharedOwnerCount(), 2);
        }
    };
    expectUnwound();
    fromACatchBlock(expectUnwound);
}

TEST_F(Binder, ASingletonClassHasOneInstanceInAState)
{
    Square first;
    Square second;
    first.id = 1;
    second.id = 2;
    g_lua.bindSingleton("g_first", first).method<&Square::getId>("getId");
    g_lua.bindSingleton("g_first", first).method<&Square::getSide>("getSide");
    // The table's functions work on one instance for the whole class, so a second instance is
    // refused even under another name.
    EXPECT_THROW(g_lua.bindSingleton("g_second", second), std::logic_error);
    EXPECT_EQ(lua.eval("g_first.getId(), g_first.getSide()"), "1, 3");
}

TEST(BinderStates, ANewStateMayBindASingletonClassToAnotherInstance)
{
    Square first;
    Square second;
    second.id = 2;
    // Each pass builds and destroys its own engine, so what one state remembered about the class
    // must not reach the next. Going back to first checks that in both directions.
    for (Square* instance : {&first, &second, &first}) {
        ScriptEngine lua;
        g_lua.bindSingleton("g_square", *instance).method<&Square::getId>("getId");
        EXPECT_EQ(lua.eval("g_square.getId()"), std::to_string(instance->id));
    }
}

TEST_F(Binder, AScriptErrorCrossesNativeFramesUnchangedAndUnwindsThem)
{
    g_lua.bindGlobals().function("take", [](Size, const ShapePtr&) {});
    // Reading a field of trap raises a table instead of text. Arguments convert from the last, so
    // the reference to square is already held when reading the Size fails; the owner count at the
    // end shows that it was released.
    lua.run("trap = setmetatable({}, {__index = function() error({code = 3}) end})");
    const std::string code = "pcall(take, trap, square)";
    EXPECT_EQ(lua.eval(code), "false, {code=3}");
    EXPECT_EQ(lua.eval("coroutine.wrap(function() return " + code + " end)()"), "false, {code=3}");
    fromACatchBlock([&] { EXPECT_EQ(lua.eval(code), "false, {code=3}"); });
    EXPECT_EQ(square->getSharedOwnerCount(), 2);
}

TEST_F(Binder, ABrokenTracebackFunctionLeavesTheBareText)
{
    // The replacements raise a cast error of their own, raise their argument, return something
    // that is not text, or are missing altogether. Each time the first error must come through
    // without a traceback.
    for (const char* sabotage : {"debug.traceback = function() Square.getSide(1) end", "debug.traceback = error",
                                 "debug.traceback = function() return {} end", "debug = nil"}) {
        lua.run(sabotage);
        EXPECT_EQ("error: " + lua.errorOf("Shape.getId(1)"), castError("number", "class std::shared_ptr<class Shape>"));
    }
}

TEST_F(Binder, AScriptsTracebackFunctionGetsTheLevelThatEachCallerGives)
{
    g_lua.bindGlobals().function("own", [] { throw stdext::exception("no"); });
    lua.run("levels = {}; debug.traceback = function(text, level) levels[#levels + 1] = level; return text end");
    lua.run("events = {onFail = function() error('failed') end}");
    // The expected lists hold one entry each, so they also show that a failure asks for its
    // traceback exactly once.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[this] { lua.errorOf("own()"); }, "{0}"},
        {[] { g_lua.callGlobalField("events", "onFail"); }, "{1}"},
    };
    for (const auto& [call, levels] : cases) {
        lua.run("levels = {}");
        call();
        EXPECT_EQ(lua.eval("levels"), levels);
    }
}

TEST_F(Binder, EndlessRecursionEndsInAnError)
{
    g_lua.bindGlobals().function("fire", [] { g_lua.callGlobalField("events", "onFire"); });
    lua.run("events = {onFire = function() fire() end}; fire()");
    EXPECT_TRUE(log.contains("C stack overflow"));

    // Needed because "C stack overflow" from the first part contains the text looked for next.
    log.clear();
    // The addition keeps this from being a tail call, which would reuse its stack frame and loop
    // forever instead of overflowing.
    lua.run("function events.onFire() return 1 + events.onFire() end; fire()");
    EXPECT_TRUE(log.contains("stack overflow"));

    // The getter reads the field that it provides and so calls itself. Coming back from this line
    // is the whole check.
    lua.run("function Shape_fieldmethods.get_loop(self) return self.loop end; local _ = square.loop");
}

TEST_F(Binder, ProtectedCallsAdjustTheirResultsAndSpareTheCallersValues)
{
    // This value lies beneath everything that follows and must be on top again at the end, which
    // shows that neither results, failed calls nor failed conversions leave or take a value too
    // many.
    g_lua.pushText("mine");
    g_lua.compileFunction("return 3, 4, 5", "=test");
    EXPECT_EQ(g_lua.protectedCall(0, 1), 1);
    EXPECT_EQ(g_lua.popValue<int>(), 3);

    g_lua.compileFunction("error('no')", "=test");
    g_lua.pushNumber(1);
    EXPECT_THROW(g_lua.protectedCall(1, 2), LuaException);

    g_lua.pushNil();
    g_lua.pushNumber(1);
    // Calling nil fails, yet the two promised results are still there: with "mine" they make a
    // stack of 3.
    EXPECT_EQ(g_lua.dispatchCall(1, 2), 2);
    EXPECT_EQ(g_lua.stackSize(), 3);
    g_lua.pop(2);

    g_lua.pushBoolean(true);
    // The value is removed even though its conversion throws; otherwise popText() below would not
    // find "mine".
    EXPECT_THROW(g_lua.popValue<int>(), LuaBadValueCastException);
    EXPECT_EQ(g_lua.popText(), "mine");
}

constexpr std::string_view expired = "Lua function callback failed: LUA ERROR: attempt to call an expired lua "
                                     "function from C++,did you forget to hold a reference for that function?";

class Callbacks : public ScriptTest {
protected:
    using Callback = std::function<void(int, const std::string&)>;

    Callbacks()
    {
        g_lua.bindGlobals().function("keep", [this](const Callback& given) { callback = given; });
    }

    // Destroyed before the members of ScriptTest, because a derived class's members go first.
    Callback callback;
};

TEST_F(Callbacks, RunWhileAScriptKeepsTheFunction)
{
    lua.run("function kept(...) got = {...}; return 1, 2 end; keep(kept)");
    g_lua.collectGarbage();
    callback(1, "a");
    EXPECT_EQ(lua.eval("got"), "{1, 'a'}");

    // The callback does not keep the script function alive: once the script drops it and garbage
    // is collected, a call logs an error instead of running it.
    lua.run("kept = nil");
    g_lua.collectGarbage();
    callback(2, "b");
    EXPECT_EQ(takeErrors(), Texts{std::string(expired) + " It was defined at test:1"});

    // nil gives an empty std::function, while a table is refused even when its metatable makes it
    // callable.
    lua.run("keep(nil)");
    EXPECT_FALSE(callback);
    EXPECT_NE(lua.errorOf("keep(setmetatable({}, {__call = print}))").find("cast a 'table'"), std::string::npos);
}

// A function that expired can no longer tell where it came from, so the error names where it was written, which is
// known when it is handed over: a module's file and the line that its definition starts on.
TEST_F(Callbacks, ThatExpiredAreLoggedWithWhereTheyWereDefined)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"assert(loadstring('local x = 1\\n\\nkeep(function()\\nend)', '@/chat/chat.lua'))()",
         " It was defined at /chat/chat.lua:3"},
        {"keep(assert(loadstring('return 1', '=/chat/tick')))", " It was defined at /chat/tick:0"},
        // A native function has no source to tell.
        {"keep(string.gmatch('a', 'a'))", ""},
    };
    for (const auto& [code, where] : cases) {
        SCOPED_TRACE(code);
        lua.run(code);
        g_lua.collectGarbage();
        callback(1, "a");
        EXPECT_EQ(takeErrors(), Texts{std::string(expired) + where});
    }
}

TEST_F(Callbacks, LogTheirFailure)
{
    // Level 0 keeps Lua from putting a position before the text, so the log holds exactly "no".
    lua.run("function kept() error('no', 0) end; keep(kept)");
    callback(1, "a");
    EXPECT_EQ(takeErrors(), (Texts{"Lua exception: no", "Lua function callback failed: LUA ERROR:"}));
}

TEST_F(Callbacks, CostNothingMoreWhenTheSameFunctionIsPassedAgain)
{
    // The count is in kilobytes. Keeping even 16 bytes for each of the 50000 passes would add
    // about 781, far above the 50 allowed.
    EXPECT_EQ(lua.eval(R"(
        local function heap() collectgarbage(); return collectgarbage('count') end
        local before = heap()
        for _ = 1, 50000 do keep(print) end
        return heap() - before < 50)"),
              "true");
}

} // namespace
