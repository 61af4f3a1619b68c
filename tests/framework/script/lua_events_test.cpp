#include "script_fixture.h"

#include "framework/core/stats.h"
#include "framework/core/thread_roles.h"
#include "framework/script/lua_events.h"
#include "framework/script/lua_exception.h"
#include "framework/script/lua_object_fields.h"
#include "framework/util/strings.h"
#include "support/core/running_dispatchers.h"
#include "support/util/project_paths.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <thread>

namespace {

using Events = ScriptTest;

TEST_F(Events, ArgumentsGoByTheirNativeType)
{
    lua.record("events");
    lua.record("square", {"onTouch"});
    g_lua.callGlobalField("events", "onAll", "literal", uint32_t{4'000'000'000}, int8_t{-1}, ShapePtr(), square,
                          std::map<uint8_t, bool>{{0, true}}, ShapePtr());
    square->callLuaField("onTouch", 1.5);
    EXPECT_EQ(lua.takeEvents(),
              (Texts{"onAll('literal', 4000000000, -1, nil, <Square>, {[0]=true}, nil)", "onTouch(1.5)"}));
}

TEST_F(Events, TheLastResultDecidesAndFailuresGiveFalse)
{
    const std::string failed = "Protected lua call failed: ";
    const Texts raised{"Lua exception: no", failed + "LUA ERROR:"};
    struct Row {
        std::string handler;
        bool result;
        Texts errors;
    };
    const std::vector<Row> rows{
        {"nil", false},
        {"function() end", false},
        {"function() return false, 0 end", true},
        {"function() return true, nil end", false},
        {"{}", false},
        {"{function() end, function() return false end}", false},
        {"{function() end, function() return '' end, error}", true},
        {"function() error('no', 0) end", false, raised},
        {"{function() error('no', 0) end, function() return true end}", false, raised},
        {"5", false, {failed + "LUA ERROR: attempt to call a non function value"}},
        {"{5}", false, {failed + "LUA ERROR: attempt to call a non function"}},
        {"{function() return 1, 2 end}",
         false,
         {failed + "LUA ERROR: function call didn't return the expected number of results"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.handler);
        lua.run("events = {onAsk = " + row.handler + "}; square.onAsk = events.onAsk");
        EXPECT_EQ(g_lua.callGlobalField<bool>("events", "onAsk", 1, 2), row.result);
        EXPECT_EQ(takeErrors(), row.errors);
        EXPECT_EQ(square->callLuaField<bool>("onAsk", 1, 2), row.result);
        EXPECT_EQ(takeErrors(), row.errors);
        EXPECT_EQ(g_lua.stackSize(), 0);
    }
}

TEST_F(Events, TextAndObjectFormsConvertTheLastResult)
{
    lua.run(R"(
        function square.number() return 'first', 12 end
        function square.table() return {} end
        makers = {square = Square.create, stranger = Stranger.create, number = square.number})");
    EXPECT_EQ(square->callLuaField<std::string>("number"), "12");
    EXPECT_EQ(square->callLuaField<std::string>("table"), "");
    EXPECT_EQ(square->callLuaField<std::string>("missing"), "");

    EXPECT_EQ(g_lua.callGlobalField<ShapePtr>("makers", "square")->getCorners(), 4);
    EXPECT_EQ(g_lua.callGlobalField<ShapePtr>("makers", "stranger"), nullptr);
    EXPECT_EQ(g_lua.callGlobalField<ShapePtr>("missing", "square"), nullptr);
    EXPECT_THROW(g_lua.callGlobalField<ShapePtr>("makers", "number"), LuaBadValueCastException);
}

TEST_F(Events, ALookupOrAWalkThatGoesWrongIsOnlyLogged)
{
    for (const char* sabotage : {
             "events = 5",
             "events = setmetatable({}, {__index = function() error({}) end})",
             R"(local list = {}
                function list.only() list.only = nil; for i = 1, 100 do list['n' .. i] = print end end
                events = {onFire = list})",
             "events = nil; setmetatable(_G, {__index = function() error('undeclared') end})",
         }) {
        lua.run(sabotage);
        EXPECT_FALSE(g_lua.callGlobalField<bool>("events", "onFire"));
        const Texts errors = takeErrors();
        ASSERT_EQ(errors.size(), 1) << sabotage;
        EXPECT_TRUE(errors[0].starts_with("Protected lua call failed: ")) << errors[0];
    }
}

TEST_F(Events, AFailingHandlerDisturbsNeitherTheFunctionThatFiredItNorAnOuterList)
{
    g_lua.bindGlobals().function("fire", [](std::string_view text) {
        g_lua.callGlobalField("events", "onInner");
        g_lua.collectGarbage();
        return std::tuple(std::string(text), 2);
    });
    lua.run(R"(
        seen = {}
        local function note(self, value) seen[#seen + 1] = {self == square, value, fire(1234.5)} end
        events = {onInner = function() error('no') end}
        square.onOuter = {note, note})");
    square->callLuaField("onOuter", "x");
    EXPECT_EQ(lua.eval("seen"), "{{true, 'x', '1234.5', 2}, {true, 'x', '1234.5', 2}}");
}

TEST_F(Events, RunOnTheCoroutineThatCausedThem)
{
    g_lua.bindGlobals().function("fire", [] { return g_lua.callGlobalField<bool>("events", "onFire"); });
    lua.run(R"(
        events = {onFire = function() return coroutine.running() == worker end}
        worker = coroutine.create(function()
            coroutine.yield(fire())
            events.onFire = coroutine.yield
            return fire()
        end))");
    EXPECT_EQ(lua.eval("coroutine.resume(worker)"), "true, true");
    EXPECT_FALSE(g_lua.callGlobalField<bool>("events", "onFire"));
    EXPECT_EQ(lua.eval("coroutine.resume(worker)"), "true, false");
    EXPECT_TRUE(log.contains("attempt to yield across"));
}

class MissedEvents : public ScriptTest {
protected:
    MissedEvents()
    {
        lua.run("calls = 0; function count() calls = calls + 1 end");
        square->callLuaField("onHover");
        lua.run("Shape.onHover = count");
    }

    bool reachesHandler()
    {
        lua.run("calls = 0");
        square->callLuaField("onHover");
        return lua.eval("calls") == "1";
    }
};

TEST_F(MissedEvents, StayMissedUntilTheCacheIsInvalidated)
{
    EXPECT_FALSE(reachesHandler());
    square->callLuaFieldUncached("onHover");
    square->callLuaField<bool>("onHover");
    EXPECT_EQ(lua.eval("calls"), "2");
    EXPECT_FALSE(reachesHandler());

    lua.run("invalidateEventCache()");
    EXPECT_TRUE(reachesHandler());
}

TEST_F(MissedEvents, AreNeverMissedAgainOnceAssigned)
{
    lua.run("Shape.onHover = nil; square.onHover = nil");
    EXPECT_FALSE(reachesHandler());
    lua.run("Shape.onHover = count");
    EXPECT_TRUE(reachesHandler());
}

TEST_F(MissedEvents, AreFoundOnceNativeCodeStoresAHandler)
{
    g_lua.evalExpression("count", "=test");
    square->setScriptField("onHover");
    EXPECT_TRUE(reachesHandler());
}

/// A miss that the class's earlier answer tells is recorded on the object as the call's own look records it: the
/// object misses a handler set on its class later until the cache is invalidated, as it does when every miss is
/// looked for, while a new object and one that gets a handler of its own hear theirs at once.
TEST_F(Events, AMissToldByTheClassIsRecordedAsTheCallsOwnLookRecordsIt)
{
    lua.run("heard = {} function note() heard[#heard + 1] = 'class' end");
    std::vector<std::string> seen;
    for (const bool byClass : {false, true}) {
        luaevents::answersMissesByClass = byClass;
        const std::string event = byClass ? "onLateByClass" : "onLate";
        const auto fire = [&](const std::shared_ptr<Square>& object) { object->callLuaField(event); };
        lua.run("heard = {}");
        const auto first = std::make_shared<Square>();
        const auto second = std::make_shared<Square>();
        const auto third = std::make_shared<Square>();
        fire(first);
        fire(second);
        fire(third);
        lua.run("Square." + event + " = note");
        fire(second);
        second->callLuaFieldUncached(event);
        fire(std::make_shared<Square>());
        lua.set("it", third);
        lua.run("it." + event + " = function() heard[#heard + 1] = 'own' end it = nil");
        fire(third);
        lua.run("invalidateEventCache()");
        fire(first);
        seen.push_back(lua.eval("table.concat(heard, ' ')"));
    }
    luaevents::answersMissesByClass = true;
    EXPECT_EQ(seen[0], "'class class own class'");
    EXPECT_EQ(seen[1], seen[0]);
}

/// Objects of two classes take turns with an event that only one class handles: the answer that one class's tables
/// gave never stands for the other's, whichever of them heard the event last, on either road.
TEST_F(Events, ClassesThatTakeTurnsKeepTheirOwnAnswers)
{
    lua.run("heard = {} function Square.onTurn(self) heard[#heard + 1] = 'square' end "
            "function Stranger.onOther(self) heard[#heard + 1] = 'stranger' end");
    std::vector<std::string> seen;
    for (const bool byClass : {false, true}) {
        luaevents::answersMissesByClass = byClass;
        lua.run("heard = {}");
        for (int turn = 0; turn < 3; ++turn) {
            std::make_shared<Shape>()->callLuaField("onTurn");
            std::make_shared<Square>()->callLuaField("onTurn");
            std::make_shared<Stranger>()->callLuaField("onTurn");
            std::make_shared<Shape>()->callLuaField("onOther");
            std::make_shared<Stranger>()->callLuaField("onOther");
        }
        seen.push_back(lua.eval("table.concat(heard, ' ')"));
    }
    luaevents::answersMissesByClass = true;
    EXPECT_EQ(seen[0], "'square stranger square stranger square stranger'");
    EXPECT_EQ(seen[1], seen[0]);
}

TEST_F(Events, DuringConstructionWarnAndRecordNothing)
{
    struct Eager : LuaObject {
        Eager() { callLuaField("onReady"); }
    };
    g_lua.bindClass<Eager>("Eager");
    lua.record("Eager", {"onReady"});

    const auto eager = std::make_shared<Eager>();
    EXPECT_EQ(log.warnings(), Texts{"(Eager):luaCallLuaField: Calling lua during object construction is not allowed."});
    eager->callLuaField("onReady");
    EXPECT_EQ(lua.takeEvents(), Texts{"onReady(<Eager>)"});
}

TEST_F(Events, KeepTheirObjectAliveToTheEnd)
{
    g_lua.bindGlobals().function("drop", [this] { square.reset(); });
    lua.run("function square:onClose() drop(); Square_mt.__gc(self); Square_mt.__gc(square) end");
    const std::weak_ptr<Square> watch = square;
    square->callLuaField("onClose");
    EXPECT_TRUE(watch.expired());
}

TEST_F(Events, FromAnotherThreadAreRefused)
{
    lua.record("events");
    lua.record("square", {"onTouch"});
    RunningDispatchers dispatchers;
    claimLogicThread();
    std::thread([this] {
        g_lua.callGlobalField("events", "onTouch");
        square->callLuaField("onTouch");
    }).join();
    dispatchers.poll();
    releaseLogicThread();
    const std::string outside = " is being called outside the context of the lua call.";
    EXPECT_EQ(log.warnings(),
              (Texts{"CallGlobalField(events, onTouch)" + outside, "LuaCallLuaField(onTouch)" + outside}));
    EXPECT_EQ(lua.takeEvents(), Texts{});
}

TEST_F(Events, AreTimedUnderTheirName)
{
    g_stats.resume();
    lua.run("events = {onSlow = function() local t = os.clock(); repeat until os.clock() > t end}");
    g_lua.callGlobalField("events", "onSlow");
    square->callLuaField("onTouch");
    g_stats.pause();
    const std::string report = g_stats.get(StatsLua, 10, false);
    EXPECT_NE(report.find("events:onSlow|1|"), std::string::npos) << report;
    EXPECT_NE(report.find("Square:onTouch|1|"), std::string::npos) << report;
}

/// An object that no script has touched is told that it has no handler from its class tables alone. Each step must
/// hear what a read through a handle finds, and the record of misses must work as it does for any object.
TEST_F(Events, AnUntouchedObjectHearsWhatItsClassAndFieldsHold)
{
    struct Row {
        std::string_view name;
        /// Run before the object exists, with "@" for the event's name.
        std::string_view before;
        /// Run with the object as `it` before its first event.
        std::string_view touch;
        /// Run after its second event.
        std::string_view later;
        /// Heard at the first event, the second, the one after `later` and the one after invalidateEventCache().
        std::array<bool, 4> heard;
    };
    // The rows that change a chain's metatables come last: later rows would no longer see plain tables.
    const std::vector<Row> rows{
        {"nowhere", "", "", "", {false, false, false, false}},
        {"on the class", "Square.@ = ping", "", "", {true, true, true, true}},
        {"on a parent class", "Shape.@ = ping", "", "", {true, true, true, true}},
        {"through a getter", "function Square_fieldmethods.get_@() return ping end", "", "", {true, true, true, true}},
        {"through a parent's getter",
         "function Shape_fieldmethods.get_@() return ping end",
         "",
         "",
         {true, true, true, true}},
        {"a getter that gives nil",
         "function Square_fieldmethods.get_@() return nil end Square.@ = ping",
         "",
         "",
         {false, false, false, false}},
        {"on the object", "", "it.@ = ping", "", {true, true, true, true}},
        {"on the object over a method",
         "function Square.@() heard = heard + 10 end",
         "it.@ = ping",
         "",
         {true, true, true, true}},
        {"another field of the object", "", "it.other = ping", "", {false, false, false, false}},
        {"set on the class later", "", "", "Square.@ = ping", {false, false, false, true}},
        {"set on a parent later", "", "", "Shape.@ = ping", {false, false, false, true}},
        {"set raw on the class later", "", "", "rawset(Square, '@', ping)", {false, false, false, true}},
        {"set on the object later", "", "", "object.@ = ping", {false, false, true, true}},
        {"removed from the class", "Square.@ = ping", "", "Square.@ = nil", {true, true, false, false}},
        {"removed and put back", "Square.@ = ping", "", "Square.@ = nil; Square.@ = ping", {true, true, true, true}},
        {"on the root class", "LuaObject.@ = ping", "", "", {true, true, true, true}},
        {"through the root's getter",
         "function LuaObject_fieldmethods.get_@() return ping end",
         "",
         "",
         {true, true, true, true}},
        {"a getter that gives a method",
         "function Square_fieldmethods.get_@() return Shape.spare end "
         "function Shape.spare(self) ping(self) end",
         "",
         "",
         {true, true, true, true}},
        {"set raw on a parent later", "", "", "rawset(Shape, '@', ping)", {false, false, false, true}},
        {"set through a getter later",
         "",
         "",
         "Square_fieldmethods['get_@'] = function() return ping end",
         {false, false, false, true}},
        {"the fields made later, without it", "", "", "object.other = 1", {false, false, false, false}},
        {"the fields made later, with a metatable that has it",
         "",
         "",
         "object.other = 1; setmetatable(object:getFieldsTable(), {__index = {@ = ping}})",
         {false, false, false, true}},
        {"the class's metatable swapped for another plain one later",
         "",
         "",
         "setmetatable(Square, {__index = setmetatable({@ = ping}, {__index = Shape})})",
         {false, false, false, true}},
        {"the class's metatable swapped for one that lacks it",
         "",
         "",
         "setmetatable(Square, {__index = setmetatable({}, {__index = Shape})})",
         {false, false, false, false}},
        {"through the fields' metatable",
         "",
         "it.x = 1; setmetatable(it:getFieldsTable(), {__index = {@ = ping}})",
         "",
         {true, true, true, true}},
        {"through an index function of the class",
         "setmetatable(Square, {__index = function(_, key) if key == '@' then return ping end return Shape[key] end})",
         "",
         "",
         {true, true, true, true}},
        {"through the object metatable's own index",
         "local index = Square_mt.__index; Square_mt.__index = function(self, key) "
         "if key == '@' then return ping end return index(self, key) end",
         "",
         "",
         {true, true, true, true}},
    };
    lua.run("heard = 0; function ping(self) heard = heard + 1 end");
    for (size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(row.name);
        const std::string event = "onPing" + std::to_string(index);
        const auto named = [&](std::string_view code) {
            std::string text(code);
            stdext::replace_all(text, "@", event);
            return text;
        };
        // A handle-free check of a fresh object, set beside what a script's read through a handle gives.
        const auto expectPlainRead = [&] {
            const auto fresh = std::make_shared<Square>();
            lua.run("heard = 0");
            fresh->callLuaFieldUncached(event);
            const std::string heard = lua.eval("heard ~= 0");
            lua.set("probe", std::make_shared<Square>());
            EXPECT_EQ(heard, lua.eval(named("probe.@ ~= nil")));
        };

        lua.run(named(row.before));
        const auto object = std::make_shared<Square>();
        if (!row.touch.empty()) {
            lua.set("it", object);
            lua.run(named(row.touch) + "\nit = nil");
        }
        std::array<bool, 4> heard{};
        for (size_t step = 0; step < heard.size(); ++step) {
            if (step == 2) {
                lua.set("object", object);
                lua.run(named(row.later) + "\nobject = nil");
            }
            if (step == 3)
                lua.run("invalidateEventCache()");
            lua.run("heard = 0");
            object->callLuaField(event);
            heard[step] = lua.eval("heard") == "1";
            expectPlainRead();
        }
        EXPECT_EQ(heard, row.heard);
        EXPECT_EQ(takeErrors(), Texts{});
    }
}

/// Events are told apart by the text of their names wherever it stands: other text at the address of a name that was
/// heard before, and the same name from another address.
TEST_F(Events, AreToldApartByTheirNamesAndNotByWhereTheNamesStand)
{
    lua.run("heard = {}; function square.onFirstName() heard[#heard + 1] = 'first' end");
    std::string name = "onFirstName";
    const char* address = name.data();
    const LuaObjectFields::EventId first = LuaObjectFields::eventId(name);
    square->callLuaField(name);
    name.replace(0, name.size(), "onOtherName");
    ASSERT_EQ(name.data(), address);
    const LuaObjectFields::EventId other = LuaObjectFields::eventId(name);
    square->callLuaField(name);
    EXPECT_NE(other, first);
    EXPECT_EQ(LuaObjectFields::eventId(std::string("onFirstName") + ""), first);
    EXPECT_EQ(LuaObjectFields::eventId(name), other);
    square->callLuaField(std::string("onFirstName"));
    EXPECT_EQ(lua.eval("heard"), "{'first', 'first'}");
}

/// Names that differ in one letter only, first, middle or last, short and long, each written where the one before
/// it stood: each keeps a number of its own, which the same text from another place finds again.
TEST_F(Events, NamesThatDifferInOneLetterAtTheAddressOfTheFormerAreToldApart)
{
    for (const size_t size : {3, 7, 8, 9, 12, 15, 16, 17, 24}) {
        std::string name(size, 'n');
        name.replace(0, 2, "on");
        name.reserve(32);
        const char* address = name.data();
        std::vector<LuaObjectFields::EventId> ids{LuaObjectFields::eventId(name)};
        for (const size_t position : {size_t{2}, size / 2, size - 1}) {
            name[position] = static_cast<char>('a' + ids.size());
            ASSERT_EQ(name.data(), address);
            ids.push_back(LuaObjectFields::eventId(name));
            EXPECT_EQ(LuaObjectFields::eventId(std::string(name.c_str())), ids.back()) << name;
        }
        EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), ids.size()) << "names of " << size << " letters";
    }
}

/// What the class tables told one new object is told the next while no table can have changed. Each row changes the
/// tables between the first events of two new objects, with no return from a call into scripts in between: within
/// one script, between two native calls that fire the event, and within a handler that native code fires between
/// the two events. The second object must hear what a read through a handle finds.
TEST_F(Events, ANewObjectHearsAChangeToItsClassMadeSinceTheLastNewObjectMissed)
{
    struct Row {
        std::string_view name;
        /// With "@" for the event's name.
        std::string_view change;
    };
    // The rows that change a chain's metatables come last: later rows would no longer see plain tables.
    const std::vector<Row> rows{
        {"set on the class", "Square.@ = ping"},
        {"set raw on the class", "rawset(Square, '@', ping)"},
        {"set on a parent class", "Shape.@ = ping"},
        {"set raw on the root class", "rawset(LuaObject, '@', ping)"},
        {"a getter set", "Square_fieldmethods['get_@'] = function() return ping end"},
        {"a parent's getter set raw", "rawset(Shape_fieldmethods, 'get_@', function() return ping end)"},
        {"the class's metatable swapped",
         "setmetatable(Square, {__index = setmetatable({@ = ping}, {__index = getmetatable(Square).__index})})"},
        {"the object metatable's index replaced",
         "local index = Square_mt.__index; Square_mt.__index = function(self, key) "
         "if key == '@' then return ping end return index(self, key) end"},
    };
    g_lua.bindGlobals().function("fire",
                                 [](std::string_view event) { std::make_shared<Square>()->callLuaField(event); });
    lua.run("heard = 0; function ping(self) heard = heard + 1 end");
    for (size_t index = 0; index < rows.size(); ++index) {
        for (const std::string_view way : {"script", "handler"}) {
            const Row& row = rows[index];
            SCOPED_TRACE(std::string(row.name) + " in a " + std::string(way));
            const std::string event = "onPing" + std::to_string(index) + std::string(way);
            std::string change(row.change);
            stdext::replace_all(change, "@", event);

            lua.run("heard = 0");
            if (way == "script") {
                lua.run("fire('" + event + "') missed = heard " + change + " fire('" + event + "')");
            } else {
                lua.run("function Square.onChangeTables() " + change + " end");
                const auto first = std::make_shared<Square>();
                first->callLuaField(event);
                lua.run("missed = heard");
                std::make_shared<Square>()->callLuaField("onChangeTables");
                std::make_shared<Square>()->callLuaField(event);
            }
            EXPECT_EQ(lua.eval("missed"), "0");
            EXPECT_EQ(lua.eval("heard"), "1");
            lua.set("probe", std::make_shared<Square>());
            EXPECT_EQ(lua.eval("probe." + event + " ~= nil"), "true");
            EXPECT_EQ(takeErrors(), Texts{});
        }
    }
}

/// A native function that reads a table given to it, between the first events of two new objects, runs the table's
/// "__index" when the field is missing; that may change a class.
TEST_F(Events, ANewObjectHearsAChangeThatATablesIndexMadeWhileNativeCodeReadIt)
{
    g_lua.bindGlobals().rawFunction("fireAround", [](LuaInterface*) {
        std::make_shared<Square>()->callLuaField("onRead");
        LuaFields(1).text("missing");
        std::make_shared<Square>()->callLuaField("onRead");
        return 0;
    });
    lua.run(R"(
        heard = 0
        function ping(self) heard = heard + 1 end
        fireAround(setmetatable({}, {__index = function() Square.onRead = ping end})))");
    EXPECT_EQ(lua.eval("heard"), "1");
    EXPECT_EQ(takeErrors(), Texts{});
}

/// Native code that stores a handler in a class table between the first events of two new objects, with no script
/// run in between.
TEST_F(Events, ANewObjectHearsAHandlerThatNativeCodeStoredInItsClass)
{
    lua.run("heard = 0; function ping(self) heard = heard + 1 end");
    g_lua.evalExpression("Square", "=test");
    g_lua.evalExpression("ping", "=test");
    std::make_shared<Square>()->callLuaField("onStored");
    g_lua.storeField("onStored");
    g_lua.pop(1);
    std::make_shared<Square>()->callLuaField("onStored");
    EXPECT_EQ(lua.eval("heard"), "1");
    EXPECT_EQ(g_lua.stackSize(), 0);
}

/// Ways in which scripts change a class between the first events of two new objects, each compared with what a read
/// through a handle finds: the second object hears the handler exactly once, and an object made afterwards reads it.
/// "@" stands for the event's name; fire() gives the event to a new object, and fireAround() gives it to one, calls
/// its second argument, which may raise, and gives it to another.
TEST_F(Events, ANewObjectHearsAChangeToItsClassHoweverTheScriptsMadeIt)
{
    struct Row {
        std::string_view name;
        std::string_view script;
        /// How many times the handler runs with every read made afresh.
        int heard = 1;
    };
    const std::vector<Row> rows{
        {"in a coroutine that yields", "local co = coroutine.create(function() Square.@ = ping coroutine.yield() end) "
                                       "fire('@') coroutine.resume(co) fire('@')"},
        {"in a wrapped coroutine after it was resumed again",
         "local co = coroutine.wrap(function() coroutine.yield() Square.@ = ping end) "
         "co() fire('@') co() fire('@')"},
        {"by a script that raises, called by native code between the events",
         "fireAround('@', function() Square.@ = ping error('raised', 0) end)"},
        {"by a script that raises through a native call that it made",
         "fireAround('@', function() Square.@ = ping fire('onNothing') error('raised', 0) end)"},
        {"by a handler of another object's event that makes objects itself",
         "function Square.onMake() fire('@') Square.@ = ping fire('@') end fire('onMake')"},
        {"by a handler of another object's event, between native events",
         "function Square.onMake() Square.@ = ping end "
         "fireAround('@', function() fire('onMake') end)"},
        {"through a new index handler of the class",
         "local saved = getmetatable(Square) "
         "setmetatable(Square, {__index = saved.__index, __newindex = function(t, k, v) rawset(Shape, k, v) end}) "
         "fire('@') Square.@ = ping fire('@') setmetatable(Square, saved)"},
        {"by a debug hook",
         "fire('@') debug.sethook(function() Square.@ = ping debug.sethook() end, '', 1) local x = 1 fire('@')"},
        {"by a chunk loaded from text", "fire('@') loadstring('Square.@ = ping')() fire('@')"},
        {"by a chunk loaded from text that raises",
         "fireAround('@', loadstring('Square.@ = ping error(\"raised\", 0)'))"},
        {"and taken away again", "fire('@') Square.@ = ping fire('@') Square.@ = nil fire('@')"},
    };
    g_lua.bindGlobals().function("fire",
                                 [](std::string_view event) { std::make_shared<Square>()->callLuaField(event); });
    g_lua.bindGlobals().rawFunction("fireAround", [](LuaInterface* lua) {
        const std::string event(lua->textViewAt(1));
        std::make_shared<Square>()->callLuaField(event);
        lua_pushvalue(lua->state(), 2);
        lua->dispatchCall(0, 0);
        std::make_shared<Square>()->callLuaField(event);
        return 0;
    });
    lua.run("function ping(self) heard = heard + 1 end");
    for (size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(row.name);
        const std::string event = "onChanged" + std::to_string(index);
        std::string script(row.script);
        stdext::replace_all(script, "@", event);
        lua.run("heard = 0 " + script);
        EXPECT_EQ(lua.eval("heard"), std::to_string(row.heard));
        lua.set("probe", std::make_shared<Square>());
        EXPECT_EQ(lua.eval("probe." + event + " == Square." + event), "true");
        takeErrors();
    }
}

/// Event names that fall in one slot of the recent names, and names that come and go at one address while their
/// objects hear them: each name keeps its number and its own handler.
TEST_F(Events, ManyNamesAtAddressesThatShareASlotKeepTheirOwnHandlers)
{
    constexpr size_t count = 200;
    std::string names;
    lua.run("heard = {}");
    for (size_t index = 0; index < count; ++index) {
        const std::string name = "onSlot" + std::to_string(index);
        if (index % 3 == 0)
            lua.run("Square." + name + " = function() heard[#heard + 1] = '" + name + "' end");
    }
    // One buffer, so that every name stands at the address of the one before it.
    std::vector<LuaObjectFields::EventId> ids;
    for (int round = 0; round < 2; ++round) {
        for (size_t index = 0; index < count; ++index) {
            auto name = std::make_unique<std::string>("onSlot" + std::to_string(index));
            name->reserve(64);
            const LuaObjectFields::EventId id = LuaObjectFields::eventId(*name);
            if (round == 0)
                ids.push_back(id);
            else
                EXPECT_EQ(id, ids[index]) << *name;
            std::make_shared<Square>()->callLuaField(*name);
            square->callLuaField(*name);
        }
    }
    lua.run("count = 0 for _, name in ipairs(heard) do count = count + 1 end");
    EXPECT_EQ(lua.eval("count"), std::to_string(4 * ((count + 2) / 3)));
    EXPECT_EQ(std::set<LuaObjectFields::EventId>(ids.begin(), ids.end()).size(), count);
    EXPECT_EQ(takeErrors(), Texts{});
}

/// Native code that makes a global table or a class's tables sets globals, which runs the global table's new index
/// handler when a script gave it one; that handler may change a class between the first events of two new objects.
TEST_F(Events, ANewObjectHearsAChangeThatTheGlobalsHandlerMadeWhileNativeCodeMadeTables)
{
    struct Unbound : LuaObject {};
    struct Row {
        std::string_view name;
        void (*make)();
    };
    const std::vector<Row> rows{
        {"a global table bound", [] { g_lua.bindTable("g_madeBetween"); }},
        {"a class's tables made", [] { g_lua.bindClass<Unbound>("MadeBetween"); }},
    };
    static const Row* current = nullptr;
    g_lua.bindGlobals().rawFunction("makeAround", [](LuaInterface* lua) {
        const std::string event(lua->textViewAt(1));
        std::make_shared<Square>()->callLuaField(event);
        current->make();
        std::make_shared<Square>()->callLuaField(event);
        return 0;
    });
    lua.run("function ping(self) heard = heard + 1 end");
    for (size_t index = 0; index < rows.size(); ++index) {
        current = &rows[index];
        SCOPED_TRACE(rows[index].name);
        const std::string event = "onMade" + std::to_string(index);
        lua.run("heard = 0 setmetatable(_G, {__newindex = function(t, k, v) rawset(t, k, v) Square." + event +
                " = ping end}) makeAround('" + event + "') setmetatable(_G, nil)");
        EXPECT_EQ(lua.eval("heard"), "1");
        EXPECT_EQ(takeErrors(), Texts{});
    }
}

/// The example's connect and its undo on a class, its parent and an object, each followed by the event of a new
/// object and of one that heard it before: each hears the handlers that the tables hold at that moment.
TEST_F(Events, NewObjectsHearWhatTheExamplesConnectAndItsUndoLeaveInTheClasses)
{
    std::ifstream file(sourcePath("example/modules/common/common.lua"));
    ASSERT_TRUE(file);
    lua.run(std::string(std::istreambuf_iterator<char>(file), {}));
    g_lua.bindGlobals().function("fire", [](std::string_view event) {
        std::make_shared<Square>()->callLuaField(event);
        return true;
    });
    static std::shared_ptr<Square> old;
    old = std::make_shared<Square>();
    lua.set("old", old);
    g_lua.bindGlobals().function("fireOld", [] { old->callLuaField("onJoined"); });
    struct Row {
        std::string_view step;
        /// What a new object and the old one heard, in that order.
        std::string_view heard;
    };
    const std::vector<Row> rows{
        {"", ""},
        {"undoSquare = connect(Square, {onJoined = function() heard = heard .. 's' end})", "ss"},
        {"undoShape = connect(Shape, {onJoined = function() heard = heard .. 'p' end})", "psps"},
        {"undoSquare()", "pp"},
        {"undoShape()", ""},
        {"undoOld = connect(old, {onJoined = function() heard = heard .. 'o' end})", "o"},
        {"undoOld()", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        lua.run(std::string(row.step) + " heard = '' fire('onJoined') fireOld()");
        EXPECT_EQ(lua.eval("heard"), "'" + std::string(row.heard) + "'");
    }
    EXPECT_EQ(takeErrors(), Texts{});
    old.reset();
}

} // namespace

/// Native code may make an object of a class without calling its "create" through scripts only where that call would
/// run the binder's own constructor and nothing written in script. It then makes what the call makes, counts as the
/// call's native call, and leaves the tables' answers standing.
TEST_F(Events, AnObjectIsMadeWithoutScriptsOnlyWhereCallingCreateWouldRunNoScript)
{
    struct Row {
        std::string_view setup;
        std::string_view global;
        std::string_view made; ///< The class of what is made without scripts; empty where the caller must call.
    };
    const std::vector<Row> rows{
        {"", "Square", "Square"},
        {"Square.create = Shape.create Shape.create()", "Square", "Shape"},
        // The class of no object pushed yet settles its metatable at the first push, which reads a global.
        {"Square.create = Stranger.create", "Square", ""},
        {"local make = Square.create Square.create = function() return make() end", "Square", ""},
        {"Square.create = nil", "Square", ""},
        {"Alias = setmetatable({}, {__index = Square})", "Alias", ""},
        {"setmetatable(_G, {__index = function() return Square end})", "Missing", ""},
        {"Named = 5", "Named", ""},
        {"debug.sethook(function() end, 'c')", "Square", ""},
    };
    lua.run("original = Square.create");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setup);
        lua.run(row.setup);
        const uint64_t calls = g_lua.getNativeCallCount();
        const uint64_t epoch = g_lua.getTableEpoch();
        const std::optional<LuaObjectPtr> made = luaevents::createWithoutScripts(row.global);
        EXPECT_EQ(made.has_value(), !row.made.empty());
        if (made) {
            ASSERT_TRUE(*made);
            EXPECT_EQ((*made)->getClassName(), row.made);
            EXPECT_EQ(g_lua.getNativeCallCount(), calls + 1);
            EXPECT_EQ(g_lua.getTableEpoch(), epoch);
            // What the call makes.
            EXPECT_EQ(g_lua.callGlobalField<LuaObjectPtr>(row.global, "create")->getClassName(), row.made);
        }
        lua.run("debug.sethook() setmetatable(_G, nil) Square.create = original Alias = nil Named = nil");
        EXPECT_EQ(takeErrors(), Texts{});
    }
    luaevents::createsWithoutScripts = false;
    EXPECT_FALSE(luaevents::createWithoutScripts("Square"));
    luaevents::createsWithoutScripts = true;
    EXPECT_TRUE(luaevents::createWithoutScripts("Square"));
}

namespace {

/// A class whose constructor throws while told to, as one that finds no resource it needs does.
struct Refusing : LuaObject {
    Refusing()
    {
        if (refuses)
            throw std::runtime_error("no room left");
    }
    static inline bool refuses = false;
};

} // namespace

/// A constructor that fails reports the same errors, with the same tracebacks up to the native frames of the call,
/// made without the call as through it, and runs what the call runs to report them.
TEST_F(Events, AFailingConstructorIsReportedAsTheCallReportsIt)
{
    g_lua.bindClass<Refusing>("Refusing").constructor<Refusing>();
    // The class settles its metatable at the first push, after which it may be made without the call.
    lua.run("Refusing.create() traced = 0 plain = debug.traceback");
    const std::pair<const char*, const char*> cases[] = {
        {"the engine's traceback", ""},
        {"a traceback written in script", "debug.traceback = function(...) traced = traced + 1 return plain(...) end"},
    };
    Refusing::refuses = true;
    for (const auto& [name, script] : cases) {
        SCOPED_TRACE(name);
        Texts errors[2];
        std::string traced[2];
        for (const bool fast : {false, true}) {
            lua.run(std::string(script) + " traced = 0");
            log.clear();
            const std::optional<LuaObjectPtr> made =
                fast ? luaevents::createWithoutScripts("Refusing") : std::optional<LuaObjectPtr>();
            EXPECT_EQ(made.has_value(), fast);
            const LuaObjectPtr object = made ? *made : g_lua.callGlobalField<LuaObjectPtr>("Refusing", "create");
            EXPECT_FALSE(object);
            // The traceback names no native frame of the call that was spared, whose addresses tell a reader nothing.
            for (std::string error : log.errors()) {
                static const std::regex nativeFrame(R"(\n\t\[C\]: at 0x[0-9a-f]+)");
                errors[fast].push_back(std::regex_replace(error, nativeFrame, ""));
            }
            traced[fast] = lua.eval("traced");
            lua.run("debug.traceback = plain");
        }
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_EQ(traced[1], traced[0]);
    }
    Refusing::refuses = false;
}
