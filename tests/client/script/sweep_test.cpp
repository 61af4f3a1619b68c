/*
 * Hands each function named by sweep.lua to that script's sweep function, in a game set up anew
 * each time, then polls and draws. The functions are dealt out over the shards of a parameterised
 * test. The calls of one shard share one application, so enterGame has to replace what the
 * previous call left in the session, the widgets and the assets.
 */
#include "client/client.h"
#include "client/game/container.h"
#include "client/game/game.h"
#include "client/game/local_player.h"
#include "client/map/map.h"
#include "client/things/item.h"
#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"
#include "framework/util/scope_exit.h"
#include "framework/util/strings.h"
#include "support/app/running_application.h"
#include "support/client_assets/asset_writers.h"
#include "support/client_assets/test_assets.h"
#include "support/client_game/test_session.h"
#include "support/util/project_paths.h"

#include <filesystem>

namespace {

constexpr int shardCount = 12;

void prepareWorkDir(const TempDir& work)
{
    work.write("sweep/sweep.qvmod", "Module\n  name: sweep\n");
    selectVersion(860);
    for (const auto& [name, bytes] : makeLegacyAssets(standardThings()))
        work.write(name, bytes);
}

void enterGame(ScriptEngine& lua)
{
    // Ends whatever login an earlier call has left, before the version and assets are replaced and
    // a new one begins.
    g_game.cancelLogin();
    selectVersion(860);
    lua.run("g_ui.getRootWidget():destroyChildren() g_things.loadDat('/korvu') g_sprites.loadSpr('/korvu')");
    g_game.beginLogin(std::make_shared<KeepingProtocol>(), "Tester", "Testland");
    g_game.processGameStart();
    const Position centre(100, 100, 7);
    g_map.setCentralPosition(centre);
    paveArea({99, 99, 7}, 3, 3);
    placeCreature(g_game.getLocalPlayer(), TestSession::playerId, centre);
    g_game.processOpenContainer({.containerItem = Item::create(TestItem::ground), .capacity = 4}, {});
    lua.set("container", g_game.getContainer(0));
}

std::vector<std::string> namesOf(ScriptEngine& lua, const std::string& list)
{
    // Strings come back from eval in single quotes, so the quote separates just as the space does.
    return stdext::split(lua.eval("table.concat(" + list + ", ' ')"), " '");
}

using Sweep = testing::TestWithParam<int>;

/// Surviving is the whole test, so it is sharpest under the sanitizers. The last line printed names the culprit.
TEST_P(Sweep, NoArgumentsCrashOrHangABoundFunction)
{
    RunningApplication app({.client = &g_client, .prepare = prepareWorkDir});
    // Both go back before the write directory does, for the tests that follow.
    const stdext::scope_exit restore([directory = std::filesystem::current_path(), level = g_logger.getLevel()] {
        std::filesystem::current_path(directory);
        g_logger.setLevel(level);
    });
    // Relative paths written by a swept function end up in the write directory.
    std::filesystem::current_path(app.written.path());
    g_logger.setLevel(Fw::LogFatal);
    ScriptEngine& lua = app.lua();
    g_lua.bindClass<KeepingProtocol, ProtocolGame>("KeepingProtocol");
    lua.run(readRealFile(sourcePath("tests/client/script/sweep.lua")));

    int turn = 0;
    for (const std::string& table : namesOf(lua, "tableNames")) {
        for (const std::string& function : namesOf(lua, "functionNames('" + table + "')")) {
            // The counter also moves on for skipped functions, so the shards number them alike and
            // each function runs in exactly one, turn 25 in shard 25 % 12 = 1. This relies on the
            // script listing the names in the same order every time.
            if (turn++ % shardCount != GetParam())
                continue;
            printf("%s.%s\n", table.c_str(), function.c_str());
            // A crash would lose a buffered line, and with it the name.
            fflush(stdout);
            enterGame(lua);
            lua.run("sweep('" + table + "', '" + function + "')");
            // What a setter has stored often does its harm only in the next layout or frame.
            app.poll();
            g_client.draw(DrawPoolType::FOREGROUND);
            g_drawPool.draw();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shard, Sweep, testing::Range(0, shardCount));

} // namespace
