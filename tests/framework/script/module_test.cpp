/*
 * Checks how modules are discovered, loaded, unloaded and reloaded. A test writes descriptors and
 * scripts into mounted files with `add`, lets `load` discover and load them, and reads the order
 * of events from the script global `trail`, to which the scripts and hooks append through `note`.
 * Reading the trail empties it, so each check sees what happened since the last one. Failures are
 * checked through the log, as many of them do not reach the caller.
 */
#include "script_fixture.h"

#include "framework/script/module_manager.h"
#include "support/core/running_dispatchers.h"
#include "support/resources/mounted_resources.h"

#include <filesystem>

namespace {

class Modules : public ScriptTest {
protected:
    // Module scripts call `note` as they load, so it must be a global before the first load.
    Modules() { lua.run("trail = {}; function note(text) trail[#trail + 1] = text end"); }

    /// A module whose script notes its name and then runs the code, and whose unload hook notes "-name".
    void add(const std::string& name, const Texts& keys = {}, const std::string& code = "")
    {
        std::string descriptor =
            "Module\n  name: " + name + "\n  scripts: [main]\n  @onUnload: note('-" + name + "')\n";
        // The keys come after the standard ones, so a test can give its own `@onUnload` in place
        // of the one that notes the name.
        for (const std::string& key : keys)
            descriptor += "  " + key + "\n";
        files.add("/" + name + "/" + name + ".qvmod", descriptor);
        files.add("/" + name + "/main.lua", "note('" + name + "')\n" + code);
    }

    // Discovers first, so that files added or changed since the last call count. The module must
    // be discoverable, as the pointer is used unchecked.
    static bool load(std::string_view name)
    {
        g_modules.discoverModules();
        return g_modules.getModule(name)->load();
    }

    // Puts a new table in place before joining the old one, so that the next call starts from
    // nothing.
    std::string takeTrail() { return lua.eval("local taken = trail; trail = {}; return table.concat(taken, ' ')"); }

    MountedResources files;
};

TEST_F(Modules, LoadAfterTheirDependenciesAndBeforeTheirLateOnes)
{
    // `ui` needs `base`, so `base` runs first although `app` lists it second. The disabled `off`
    // does not stop `app`, and the unknown `none` is only logged, since it is to load later.
    add("app", {"dependencies: [ui, base, off]", "load-later: [extra, none]", "@onLoad: note('hook')"});
    add("ui", {"dependencies: [base]"});
    add("base");
    add("off", {"enabled: false"});
    add("extra");
    EXPECT_TRUE(load("app"));
    EXPECT_EQ(takeTrail(), "'base ui app hook extra'");
    EXPECT_EQ(takeErrors(), Texts{"Unable to find module 'none' required by 'app'"});

    g_modules.unloadModules();
    // The unload hooks run in the order of loading, so `base` goes before those that depend on it.
    EXPECT_EQ(takeTrail(), "'-base -ui -app -extra'");
}

TEST_F(Modules, ThatFailSayWhyAndStayUnloaded)
{
    add("self", {"dependencies: [self]"});
    add("orphan", {"dependencies: [none]"});
    add("ping", {"dependencies: [pong]"});
    add("pong", {"dependencies: [ping]"});
    add("onlooker", {"dependencies: [ping]"});
    add("hook", {"sandboxed: true", "@onLoad: error('no')"});
    // `ping` and `pong` need each other, and `onlooker` fails because `ping` does. In `hook` the
    // script has already run when its hook fails. The 6 in its message is the line of `@onLoad` in
    // the descriptor: four lines from `add`, then `sandboxed`, then the hook.
    const std::pair<std::string, std::string> rows[] = {
        {"self", "cannot depend on itself"},
        {"orphan", "dependency 'none' was not found"},
        {"ping", "dependency 'pong' is recursively depending on itself"},
        {"onlooker", "dependency 'ping' has failed to load"},
        {"hook", "LUA ERROR:\n/hook/hook.qvmod:6:[@onLoad]:1: no"},
    };
    for (const auto& [name, reason] : rows) {
        EXPECT_FALSE(load(name));
        EXPECT_TRUE(log.contains("Unable to load module '" + name + "': " + reason)) << name;
        EXPECT_FALSE(g_modules.getModule(name)->isLoaded());
        // A failed load must undo what it set up: no entry in `package.loaded`, no current module,
        // and the global environment in force again.
        EXPECT_EQ(lua.eval("package.loaded." + name + ", g_modules.getCurrentModule(), getfenv(0) == _G"),
                  "nil, nil, true");
    }
    // Where `load` returns false, this call ends the process.
    EXPECT_EXIT(g_modules.ensureModuleLoaded("orphan"), testing::ExitedWithCode(255), "");
}

TEST_F(Modules, AreSkippedOnOtherDevices)
{
    // The expectations hold for a desktop that runs Linux. One matching entry of a list is enough,
    // and a device that is not known excludes nobody.
    const std::pair<std::string, bool> rows[] = {
        {"mobile", false}, {"desktop:windows", false}, {"mobile, desktop:linux", true}, {"toaster", true}};
    int number = 0;
    for (const auto& [devices, loads] : rows) {
        const std::string name = "m" + std::to_string(++number);
        add(name, {"devices: [" + devices + "]"});
        // Being skipped counts as success, so only `isLoaded` tells the two outcomes apart.
        EXPECT_TRUE(load(name));
        EXPECT_EQ(g_modules.getModule(name)->isLoaded(), loads) << devices;
    }
}

TEST_F(Modules, RunInTheirOwnEnvironmentHoweverLoadsNest)
{
    // `late` is set after two nested loads, one with a sandbox and one without. It must still land
    // in the sandbox of `outer`, so each nested load has to restore the environment that it found.
    add("outer", {"sandboxed: true", "@onLoad: late = g_modules.getCurrentModule():getName()"},
        "early = 1; g_modules.ensureModuleLoaded('plain'); g_modules.ensureModuleLoaded('inner')");
    add("plain", {}, "shared = 2");
    // A sandbox reads through to the globals, so `shared` is 2 here and `own` becomes 3, but what
    // it writes stays inside.
    add("inner", {"sandboxed: true"}, "own = shared + 1");
    EXPECT_TRUE(load("outer"));
    expectValues({
        {"require('outer'), package.loaded.inner, package.loaded.plain", "{early=1, late='outer'}, {own=3}, {}"},
        {"early, late, own, shared", "nil, nil, nil, 2"},
        {"g_modules.getModule('outer'):getSandbox() == package.loaded.outer, Module.getSandbox()", "true, nil"},
        {"local m = g_modules.getModule('outer'); m:unload(); return m:getSandbox(), package.loaded.outer", "{}, nil"},
    });
}

TEST_F(Modules, LeaveNothingInTheCodeCompiledFromThem)
{
    // A loop that runs this often is compiled, specialised for the function that it calls. The loop outlives the
    // module, and its compiled code would keep the module's function, the upvalue and the object in it. It may be
    // compiled at the load or at the unload.
    ASSERT_EQ(lua.eval("(jit.status())"), "true");
    // A global function, so that it outlives both modules. With LuaJIT's default settings 1000
    // rounds are far more than it takes to compile a loop.
    lua.run("function often(call) for _ = 1, 1000 do call() end end");
    const std::pair<std::string, std::string> rows[] = {{"atLoad", "@onLoad"}, {"atUnload", "@onUnload"}};
    for (const auto& [name, hook] : rows) {
        files.add("/" + name + "/" + name + ".qvmod",
                  "Module\n  name: " + name + "\n  sandboxed: true\n  scripts: [main]\n  " + hook + ": often(touch)\n");
        // Moves the object from the global into an upvalue of `touch`, so that on the script side
        // only this function keeps it alive.
        files.add("/" + name + "/main.lua", "local held = piece\n_G.piece = nil\nfunction touch() return held end\n");
        const auto piece = std::make_shared<Shape>();
        lua.set("piece", piece);
        ASSERT_TRUE(load(name));
        g_modules.getModule(name)->unload();
        g_lua.collectGarbage();
        // The 1 is the test's own share. Any more would mean that something still refers to the
        // unloaded module's function.
        EXPECT_EQ(piece.use_count(), 1) << name;
    }
}

TEST_F(Modules, ReloadThemselvesFromTheirOwnCompiledCode)
{
    // The loop soon runs compiled, and each reload drops that code while the loop is inside it. The old function runs
    // on to the end all the same, and the loop is compiled again, to be dropped again by the next reload.
    lua.run("function often(call, last) local sum = 0 for _ = 1, last do sum = sum + call() end return sum end");
    // LuaJIT reports "stop" when it has finished recording a trace, so this counts the pieces of
    // code compiled.
    lua.run("compiled = 0; function countCompiled(what) if what == 'stop' then compiled = compiled + 1 end end");
    files.add("/self/self.qvmod", "Module\n  name: self\n  sandboxed: true\n  scripts: [main]\n");
    files.add("/self/main.lua",
              "local held = piece\n_G.piece = nil\n_G.loads = _G.loads + 1\n"
              "function touch()\n  g_modules.getModule('self'):reload()\n  return held and 1 or 0\nend\n");
    const auto piece = std::make_shared<Shape>();
    lua.set("piece", piece);
    lua.run("loads = 0; jit.attach(countCompiled, 'trace')");
    ASSERT_TRUE(load("self"));
    // Each of the 300 calls reloads the module, which makes 301 loads with the first. Only the
    // first load found `piece`, so a later `touch` would return 0, and the sum of 300 shows that
    // the old function ran to the end.
    EXPECT_EQ(lua.eval("often(require('self').touch, 300), loads"), "300, 301");
    // Without an event name this detaches the callback, so that the checks below do not add to the
    // count.
    lua.run("jit.attach(countCompiled)");
    // More than one, as the code was dropped and compiled again.
    EXPECT_GT(std::stoi(lua.eval("compiled")), 1);
    EXPECT_TRUE(g_modules.getModule("self")->isLoaded());
    g_modules.getModule("self")->unload();
    g_lua.collectGarbage();
    EXPECT_EQ(piece.use_count(), 1);
}

TEST_F(Modules, RunOnceWhenTheirLoadComesAround)
{
    // Loading `a` loads `b`, which asks for `a` in turn while `a` is still loading. Neither that
    // request nor the reload from its own script may run `a` a second time, and the reload reports
    // success.
    add("a", {"dependencies: [b]"}, "local me = g_modules.getCurrentModule(); note(tostring(me:reload()))");
    add("b", {"load-later: [a]"}, "g_modules.discoverModules()");
    EXPECT_TRUE(load("a"));
    EXPECT_EQ(takeTrail(), "'b a true'");
}

TEST_F(Modules, ExpandAStarToTheScriptsNotListedYet)
{
    // The star leaves out `z`, which is listed before it, goes into subfolders and takes only Lua
    // scripts. An entry that names a file runs it even if the star already has, so `a` runs twice.
    files.add("/m/m.qvmod", "Module\n  name: m\n  scripts: [ui/z.lua, ui/*, /m/ui/a]\n");
    for (const std::string name : {"a", "sub/b", "z"})
        files.add("/m/ui/" + name + ".lua", "note('" + name + "')");
    files.add("/m/ui/window.qvui", "not a script");
    g_modules.discoverModules();
    EXPECT_TRUE(load("m"));
    EXPECT_EQ(takeTrail(), "'z a sub/b a'");
}

TEST_F(Modules, AreReadAnewOrNotAtAll)
{
    add("m", {"version: 1", "@onLoad: note('hook')"});
    g_modules.discoverModules();
    // The priority is not a number, so the new descriptor is rejected as a whole and version 1
    // stays in force, without autoload. That is why nothing runs below.
    add("m", {"version: 2", "autoload: true", "autoload-priority: soon"});
    add("broken", {"autoload: true", "sandboxed: perhaps"});
    files.add("/nameless/x.qvmod", "Module\n  version: 1\n");
    files.add("/deep/er/x.qvmod", "Module\n  name: deep\n");
    g_modules.discoverModules();
    g_modules.autoLoadModules(99999);
    // The three are `m`, `broken` and `nameless`. The descriptor of `deep` lies a folder further
    // down than the others and is not discovered.
    EXPECT_EQ(log.count("Unable to discover module from file '/"), 3);
    EXPECT_EQ(lua.eval("#g_modules.getModules(), g_modules.getModule('m'):getVersion(), trail"), "1, '1', {}");

    // A valid descriptor replaces the old one entirely: neither the version nor the hook of the
    // first is left.
    add("m");
    EXPECT_TRUE(load("m"));
    EXPECT_EQ(takeTrail(), "'m'");
    EXPECT_EQ(g_modules.getModule("m")->getVersion(), "none");
}

TEST_F(Modules, LoadAutomaticallyByPriority)
{
    add("a", {"autoload: true"});
    add("b", {"autoload: true", "autoload-priority: 10"}, "g_modules.discoverModules()");
    add("c", {"autoload: true", "autoload-priority: 10"}, "error('no')");
    add("d", {"autoload: true", "autoload-priority: 100"});
    add("manual");
    // Loads those with a priority of up to 100, lowest first. `c` fails without keeping `d` from
    // loading, and the new discovery inside `b` does not upset the round.
    lua.run("g_modules.discoverModules(); g_modules.autoLoadModules(100)");
    EXPECT_EQ(takeTrail(), "'b c d'");
    // What is loaded already does not run again. `c` is tried once more because it failed, and
    // `a`, without a priority of its own, comes after it.
    lua.run("g_modules.autoLoadModules(9999)");
    EXPECT_EQ(takeTrail(), "'c a'");
}

TEST_F(Modules, ReloadExceptWhatAFixedModuleNeeds)
{
    add("base");
    add("fixed", {"reloadable: false", "dependencies: [base]"});
    add("lower", {"dependencies: [fixed]"});
    // A lone `end` is no valid Lua, so unloading this module fails.
    add("upper", {"dependencies: [lower]", "@onUnload: end"});
    EXPECT_TRUE(load("upper"));
    takeTrail();

    g_modules.reloadModules();
    // `fixed` may not reload, so `base`, which it needs, stays as well. `upper` fails to unload,
    // yet its script runs again after that of `lower`.
    EXPECT_EQ(takeTrail(), "'-lower lower upper'");
    EXPECT_EQ(log.count("Unable to unload module 'upper': "), 1);
}

TEST_F(Modules, ReloadWhenAFileChanges)
{
    ManualClock clock;
    RunningDispatchers dispatchers;
    add("m");
    add("other");
    files.add("/elsewhere/x.qvmod", "Module\n  name: misplaced\n");
    EXPECT_TRUE(load("m"));

    const auto titles = std::make_shared<Texts>();
    // The setter holds its own share of the list, so it stays valid even if it is called after
    // this scope has ended.
    g_modules.setTitleSetter([titles](const std::string& title) { titles->push_back(title); });
    // Enabled twice to show that the second call does nothing: the title is set once and the
    // warning comes once.
    lua.run("g_modules.enableAutoReload(); g_modules.enableAutoReload()");
    EXPECT_EQ(*titles, Texts{"Quorvane - Kestrova (LIVE RELOAD ENABLED)"});
    EXPECT_EQ(log.warnings(), Texts{"ERROR: unable to find any file for module(misplaced)"});

    const std::string script = files.work.path("m/main.lua");
    // Moves the time stamp by a whole hour, so that the change shows however coarse the file
    // system's times are.
    std::filesystem::last_write_time(script, std::filesystem::last_write_time(script) + std::chrono::hours(1));
    EXPECT_TRUE(dispatchers.pollUntil([&] {
        // Time passes only when the clock is advanced, so each poll moves it on and the test need
        // not wait for the check of the files.
        clock.advance(500);
        return log.contains("Reloading m");
    }));
    // One reload only, and `other`, which was never loaded, is not loaded by it.
    EXPECT_EQ(takeTrail(), "'m -m m'");
}

} // namespace
