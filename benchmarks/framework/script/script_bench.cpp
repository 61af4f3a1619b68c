/*
 * Measures calls between C++ and LuaJIT scripts: bound methods, events, and the memory that
 * objects and callbacks leave behind. Scene binds the classes and loads a table of script loops,
 * which Work functions start by name. timed() turns such a function into a benchmark and
 * allocationsOf() into a count of allocations, each with a Scene of its own. The bare variants do
 * matching work through the Lua C API by hand, so the ratios show the cost of the binder.
 */
#include "framework/script/lua_binder.h"
#include "framework/util/point.h"
#include "support/comparison.h"
#include "support/script/script_engine.h"

#include <lua.hpp>

#include <unordered_map>
#include <vector>

namespace {

constexpr int callCount = 1'000'000;

struct Counter {
    // The mask keeps the total within 0 to 65,535, so a million calls in a row do not overflow it:
    // 65,535 + 1 becomes 0.
    int add(int amount) { return total = (total + amount) & 0xFFFF; }
    int total = 0;
};

struct Top : LuaObject {
    int getX() const { return x; }
    void setPosition(const Point& position) { x = position.x + position.y; }
    int x = 1;
};
// getX is bound on Top alone, so a call on a Bottom has to find it through two base classes.
struct Middle : Top {};
struct Bottom : Middle {};

Counter counter;

int bareAdd(lua_State* state)
{
    lua_pushinteger(state, counter.add(static_cast<int>(lua_tointeger(state, 1))));
    return 1;
}

int bareGetX(lua_State* state)
{
    lua_pushinteger(state, *static_cast<int*>(lua_touserdata(state, 1)));
    return 1;
}

int bareSetPosition(lua_State* state)
{
    // Self is at index 1 and the table at 2. After both pushes x lies at -2 and y at -1, and
    // returning 0 lets Lua drop them.
    lua_getfield(state, 2, "x");
    lua_getfield(state, 2, "y");
    *static_cast<int*>(lua_touserdata(state, 1)) =
        static_cast<int>(lua_tointeger(state, -2) + lua_tointeger(state, -1));
    return 0;
}

/// The global `bareObject`: a userdata whose "__index" is its table of hand-written methods.
void makeBareObject(lua_State* state)
{
    *static_cast<int*>(lua_newuserdata(state, sizeof(int))) = 1;
    lua_newtable(state);
    // This makes three stacked values: the userdata, its metatable and the methods. Each of the
    // last three calls of this function takes the top one off, so the stack ends as it began.
    lua_newtable(state);
    lua_pushcfunction(state, &bareGetX);
    lua_setfield(state, -2, "getX");
    lua_pushcfunction(state, &bareSetPosition);
    lua_setfield(state, -2, "setPosition");
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    lua_setglobal(state, "bareObject");
}

struct Scene {
    Scene()
    {
        g_lua.bindSingleton("g_counter", counter).method<&Counter::add>("add");
        g_lua.bindClass<Top>("Top").method<&Top::getX>("getX").method<&Top::setPosition>("setPosition");
        g_lua.bindClass<Middle, Top>("Middle");
        g_lua.bindClass<Bottom, Middle>("Bottom");
        g_lua.bindGlobals()
            .function("getObject", [this] { return object; })
            .function("takeCallback", [](const std::function<void()>&) {});
        lua.set("object", object);
        lua.set("plain", plain);
        lua.set("withFields", withFields);
        lua.set("withGetter", withGetter);
        lua.set("callCount", callCount);
        lua_register(g_lua.state(), "bareAdd", &bareAdd);
        makeBareObject(g_lua.state());
        // The chunk runs last because it uses withFields and Middle_fieldmethods at once, so the
        // objects must be set and the classes bound by then. The helpers take their target as an
        // argument, so bound and bare calls run through the same script code, and bareAdd is
        // wrapped in a table for that. setPosition builds its table once, outside the loop. In
        // churn, add gets a table in place of a number and pcall keeps an error from ending the
        // loop, while each callback closes over i and so is a new function.
        lua.run(R"(
            local function add(from) for _ = 1, callCount do from.add(1) end end
            local function getX(from) for _ = 1, callCount do from:getX() end end
            local function setPosition(from)
                local position = {x = 1, y = 2}
                for _ = 1, callCount do from:setPosition(position) end
            end
            withFields.name, withFields.count = 'fielded', 3
            function Middle_fieldmethods.get_size() return 1 end
            loops = {
                add = function() add(g_counter) end,
                bareAdd = function() add({add = bareAdd}) end,
                getX = function() getX(plain) end,
                deepGetX = function() getX(object) end,
                bareGetX = function() getX(bareObject) end,
                fieldsGetX = function() getX(withFields) end,
                getterGetX = function() getX(withGetter) end,
                setPosition = function() setPosition(plain) end,
                bareSetPosition = function() setPosition(bareObject) end,
                churn = function()
                    for i = 1, 10000 do
                        getObject()
                        pcall(g_counter.add, {})
                        takeCallback(function() return i end)
                    end
                end,
            }
            events = {onEvent = function() end})");
    }

    // Declared first, so the engine is there before the constructor binds anything and is
    // destroyed after the objects below.
    ScriptEngine lua;
    std::shared_ptr<Bottom> object = std::make_shared<Bottom>();
    std::shared_ptr<Top> plain = std::make_shared<Top>();
    std::shared_ptr<Top> withFields = std::make_shared<Top>();
    std::shared_ptr<Middle> withGetter = std::make_shared<Middle>();
};

using Work = std::function<void(Scene&)>;

Work loop(const char* name)
{
    return [name](Scene&) { g_lua.callGlobalField("loops", name); };
}

/// Most event handlers run in the interpreter.
Work interpreted(const char* name)
{
    return [name](Scene& scene) {
        // Traces made before stay in use after jit.off() alone.
        scene.lua.run("jit.off() jit.flush()");
        g_lua.callGlobalField("loops", name);
        // Without this, the compiler would stay off for whatever runs next in this Lua state.
        scene.lua.run("jit.on()");
    };
}

void fireGlobalEvents(Scene& /*scene*/)
{
    for (int i = 0; i < callCount; ++i)
        g_lua.callGlobalField("events", "onEvent", i, "text");
}

void fireBareEvents(Scene& /*scene*/)
{
    lua_State* state = g_lua.state();
    for (int i = 0; i < callCount; ++i) {
        lua_getglobal(state, "events");
        lua_getfield(state, -1, "onEvent");
        lua_pushinteger(state, i);
        lua_pushstring(state, "text");
        lua_pcall(state, 2, 0, 0);
        // The call has taken the function and both arguments, which leaves the events table. Left
        // there, it would add a slot to the stack in each of the million rounds.
        lua_pop(state, 1);
    }
}

void fireMissedEvents(Scene& scene)
{
    for (int i = 0; i < callCount; ++i)
        scene.object->callLuaField("onHoverChange", true);
}

void lookUpNames(Scene& /*scene*/)
{
    std::unordered_map<std::string, int> names;
    for (int i = 0; i < 32; ++i)
        names["onEvent" + std::to_string(i)] = i;
    std::string name = "onHoverChange";
    names[name] = 1;
    for (int i = 0; i < callCount; ++i) {
        // Makes the compiler assume that the name may have changed, so it cannot hash it once and
        // reuse the result.
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(names.find(name));
    }
}

bench::Comparison::Side timed(const Work& work)
{
    return [work](benchmark::State& state) {
        Scene scene;
        for ([[maybe_unused]] auto iteration : state)
            work(scene);
    };
}

std::function<double()> allocationsOf(const Work& work)
{
    return [work] {
        Scene scene;
        // A first run outside the count takes the allocations that happen once, so the count shows
        // what a repeated run costs.
        work(scene);
        return static_cast<double>(bench::measureHeap([&] { work(scene); }).allocations);
    };
}

double allocationsOfAnUnusedObject()
{
    // No Scene is needed: the object lives on the stack and is not passed to Lua, so the count is
    // what constructing and destroying it allocates.
    const auto useOne = [] {
        Bottom object;
        benchmark::DoNotOptimize(object);
    };
    return static_cast<double>(bench::measureHeap(useOne).allocations);
}

/// Kilobytes by which the script heap grows, and handles that stay, over rounds after the first ten.
std::pair<double, double> churn()
{
    Scene scene;
    const auto rounds = [&] {
        // Ten rounds of 10,000 steps with three calls each make 300,000 calls. Garbage is
        // collected after each round, so a rise in the returned KiB points to memory that is still
        // held.
        for (int round = 0; round < 10; ++round) {
            loop("churn")(scene);
            g_lua.collectGarbage();
        }
        return lua_gc(g_lua.state(), LUA_GCCOUNT, 0);
    };
    const int owners = scene.object->getSharedOwnerCount();
    // The first ten rounds absorb one-time growth, and the heap after the second ten is compared
    // with theirs. The owner count was taken before both, so its difference spans all twenty.
    const int settled = rounds();
    const int growth = rounds() - settled;
    return {growth, scene.object->getSharedOwnerCount() - owners};
}

/// Bytes of script heap that the lookups keep for each of 100,000 objects once scripts have called methods on them.
double lookupBytesPerObject()
{
    constexpr int objects = 100'000;
    Scene scene;
    std::vector<std::shared_ptr<Top>> kept(objects);
    for (auto& object : kept)
        object = std::make_shared<Top>();
    lua_State* state = g_lua.state();
    // The table gets its full size and is filled before the first measurement, so neither it nor
    // the pushed objects count as lookup memory.
    lua_createtable(state, objects, 0);
    for (int i = 0; i < objects; ++i) {
        push_luavalue(std::static_pointer_cast<LuaObject>(kept[i]));
        lua_rawseti(state, -2, i + 1);
    }
    lua_setglobal(state, "kept");
    const auto heapBytes = [] {
        g_lua.collectGarbage();
        // LUA_GCCOUNT gives whole KiB and LUA_GCCOUNTB the bytes left over: 3 and 512 make 3,584.
        return lua_gc(g_lua.state(), LUA_GCCOUNT, 0) * 1024.0 + lua_gc(g_lua.state(), LUA_GCCOUNTB, 0);
    };
    const double before = heapBytes();
    scene.lua.run("for _, object in ipairs(kept) do object:getX() object:getX() end");
    return (heapBytes() - before) / objects;
}

const bench::Comparison singletonCall("Singleton call against a hand-written one", 1, timed(loop("add")),
                                      timed(loop("bareAdd")));
const bench::Comparison interpretedSingletonCall("Interpreted singleton call against a hand-written one", 1,
                                                 timed(interpreted("add")), timed(interpreted("bareAdd")));
const bench::Comparison methodCall("Method call against a bare userdata", 1, timed(loop("getX")),
                                   timed(loop("bareGetX")));
const bench::Comparison interpretedMethodCall("Interpreted method call against a bare userdata", 1,
                                              timed(interpreted("getX")), timed(interpreted("bareGetX")));
const bench::Comparison deepMethodCall("Method call three classes deep against a bare userdata", 1.5,
                                       timed(loop("deepGetX")), timed(loop("bareGetX")));
const bench::Comparison argumentCall("Method call with a table against a bare userdata", 1.2,
                                     timed(loop("setPosition")), timed(loop("bareSetPosition")));
const bench::Comparison interpretedArgumentCall("Interpreted method call with a table against a bare userdata", 1.2,
                                                timed(interpreted("setPosition")),
                                                timed(interpreted("bareSetPosition")));
// Both objects are of class Top, so the ratio shows what the two script fields add to a call.
const bench::Comparison fieldsCall("Method call on an object with fields against one without", 1.5,
                                   timed(loop("fieldsGetX")), timed(loop("getX")));
const bench::Comparison interpretedFieldsCall("Interpreted method call on an object with fields against one without",
                                              1.5, timed(interpreted("fieldsGetX")), timed(interpreted("getX")));
// withGetter is a Middle and plain a Top, so the ratio covers one more base class as well as the
// getter, which the loop does not read.
const bench::Comparison getterCall("Method call where the class has a getter against one without", 1.5,
                                   timed(loop("getterGetX")), timed(loop("getX")));
const bench::Comparison interpretedGetterCall("Interpreted method call where the class has a getter against one "
                                              "without",
                                              1.5, timed(interpreted("getterGetX")), timed(interpreted("getX")));
const bench::Comparison globalEvent("Global event against a bare protected call", 3, timed(fireGlobalEvents),
                                    timed(fireBareEvents));
const bench::Comparison missedEvent("Event without a handler against one hash lookup", 2, timed(fireMissedEvents),
                                    timed(lookUpNames));

const bench::Limit singletonAllocations("Allocations of singleton calls", 0, allocationsOf(loop("add")));
const bench::Limit methodAllocations("Allocations of method calls", 0, allocationsOf(loop("getX")));
const bench::Limit globalAllocations("Allocations of global events", 0, allocationsOf(fireGlobalEvents));
const bench::Limit missedAllocations("Allocations of events without a handler", 0, allocationsOf(fireMissedEvents));
const bench::Limit objectAllocations("Allocations of an object that scripts never use", 0, allocationsOfAnUnusedObject);
const bench::Limit lookupBytes("Script heap bytes of lookups for each used object without fields", 64,
                               lookupBytesPerObject);
const bench::Limit heapGrowth("Script heap growth over 300,000 calls, in KiB", 256, [] { return churn().first; });
const bench::Limit ownerGrowth("Owners left after 300,000 calls", 0, [] { return churn().second; });

} // namespace
