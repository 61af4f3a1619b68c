#include "support/app/program_run.h"
#include "support/core/running_dispatchers.h"
#include "support/graphics/render_fixture.h"
#include "support/util/project_paths.h"
#include "support/window/virtual_display.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

using testing::HasSubstr;
using testing::Not;

namespace {

constexpr Rgba loginButton(0x3f, 0x7a, 0x46);
constexpr Rgba healthBar(0xc8, 0x44, 0x3c);
constexpr Rgba keyCap(0x34, 0x41, 0x5a);
constexpr Rgba speech(239, 239, 0);

/// The middle of the tile that lies this far from the player's, in the example's window of 15 by 11 tiles.
Point tilePoint(int dx, int dy)
{
    return {480 + 64 * dx, 352 + 64 * dy};
}

/// The village's grounds are mottled, so they are told apart by hue.
std::string_view groundAt(const Shot& shot, int dx, int dy)
{
    const auto [r, g, b, a] = shot.at(tilePoint(dx, dy));
    if (std::max({r, g, b}) < 60)
        return "darkness";
    if (b > g && g > r)
        return "water";
    if (g > r && g > b)
        return "grass";
    return r > 2 * g ? "roof" : r > g && g > b ? "wood" : "something else";
}

/// The key boxes of the help window, top to bottom, each as its size and how far its top lies below the one before:
/// "140x24, 140x24 +32". A box is told by its left column, which no letter of its centred text reaches.
std::string keyBoxes(const Shot& shot)
{
    const Rect bounds = shot.boundsOf(keyCap);
    if (!bounds.isValid())
        return "none";
    std::string boxes;
    int lastTop = -1;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        if (shot.at(bounds.left(), y) != keyCap || (y > bounds.top() && shot.at(bounds.left(), y - 1) == keyCap))
            continue;
        int width = 0;
        while (bounds.left() + width <= bounds.right() && shot.at(bounds.left() + width, y) == keyCap)
            ++width;
        int height = 0;
        while (y + height <= bounds.bottom() && shot.at(bounds.left(), y + height) == keyCap)
            ++height;
        boxes += fmt::format("{}{}x{}", boxes.empty() ? "" : ", ", width, height);
        if (lastTop >= 0)
            boxes += fmt::format(" +{}", y - lastTop);
        lastTop = y;
    }
    return boxes;
}

/// The real program on a copy of the example, played with real input against the example's own server.
class Example : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        std::filesystem::copy(sourcePath("example"), m_work.path(), std::filesystem::copy_options::recursive);
        addToWork();
        ProgramRun preparation(m_work.path(), "python3", {"standin", "prepare"});
        ASSERT_EQ(preparation.wait(), 0) << preparation.output();
        ASSERT_NO_FATAL_FAILURE(startServer());

        m_user.write("settings.qvml", fmt::format("client-version: {}\nport: {}\n", GetParam(), m_port));
        m_client.emplace(m_work.path(), std::vector{"--user-dir=" + m_user.path()});
        ASSERT_TRUE(waitUntil([this] {
            m_window = m_display.xdotool("search --onlyvisible --name 'Korvu example'");
            return !m_window.empty();
        }));
        m_display.xdotool("windowfocus --sync " + m_window);
    }

    /// Before the example is prepared and started.
    virtual void addToWork() {}
    /// What the server is started with besides its port.
    virtual std::vector<std::string> serverOptions() const { return {}; }

    void TearDown() override
    {
        if (HasFailure() && m_client)
            printf("Client:\n%s\nServer:\n%s\n", m_client->output().c_str(), m_server->output().c_str());
    }

    /// The first server takes a free port, and later ones take the same.
    void startServer()
    {
        std::vector<std::string> arguments{"standin", "serve", "--port", m_port};
        for (std::string& option : serverOptions())
            arguments.push_back(std::move(option));
        m_server.emplace(m_work.path(), "python3", std::move(arguments));
        ASSERT_TRUE(m_server->waitForOutput("\n"));
        const std::string greeting = m_server->output();
        ASSERT_THAT(greeting, HasSubstr("Listening on port "));
        m_port = std::to_string(std::stoi(greeting.substr(greeting.rfind(' '))));
    }

    bool screenShows(const std::function<bool(const Shot&)>& condition)
    {
        return waitUntil([&] { return condition(Shot(m_display.capture(m_window))); });
    }

    bool screenShows(Rgba colour)
    {
        return screenShows([colour](const Shot& shot) { return shot.count(colour) > 20; });
    }

    /// Whether the help window comes to show these key boxes; it fails with what it shows instead.
    void expectKeyBoxes(const std::string& boxes)
    {
        EXPECT_TRUE(screenShows([&](const Shot& shot) { return keyBoxes(shot) == boxes; }))
            << "the help window shows " << keyBoxes(Shot(m_display.capture(m_window)));
    }

    bool serverLastSaid(const std::string& line)
    {
        return waitUntil([&] { return m_server->output().ends_with(line + "\n"); });
    }

    void enter(const std::string& text) { m_display.xdotool("type --args 1 '" + text + "' key Return"); }

    void logIn(const std::string& keys)
    {
        ASSERT_TRUE(screenShows(loginButton));
        enter(keys);
        ASSERT_TRUE(serverLastSaid("Ada is at 102,101,7"));
        ASSERT_TRUE(screenShows(healthBar));
    }

    void walk(std::initializer_list<std::pair<std::string, std::string>> steps)
    {
        for (const auto& [key, outcome] : steps) {
            m_display.xdotool("key " + key);
            ASSERT_TRUE(serverLastSaid("Ada is " + outcome)) << outcome;
        }
    }

    void closeCleanly()
    {
        m_display.xdotool("key alt+F4");
        EXPECT_EQ(m_client->wait(), 0);
        EXPECT_THAT(m_client->output(), Not(HasSubstr("[error]")));
        EXPECT_THAT(m_client->output(), Not(HasSubstr("[warning]")));
    }

    VirtualDisplay m_display;
    TempDir m_work;
    TempDir m_user;
    std::string m_port = "0";
    std::string m_window;
    std::optional<ProgramRun> m_server;
    std::optional<ProgramRun> m_client;
};

TEST_P(Example, APlayerWalksIntoTheHouseClimbsTheStairsAndTalks)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
    EXPECT_TRUE(screenShows([](const Shot& shot) {
        return groundAt(shot, -1, -4) == "roof" && groundAt(shot, -5, -4) == "grass" &&
               groundAt(shot, -6, 2) == "water";
    }));
    EXPECT_TRUE(screenShows([](const Shot& shot) { return shot.at(467, 310) == Rgba(0, 188, 0); }))
        << "the bar over the player's head";

    ASSERT_NO_FATAL_FAILURE(walk({{"Up", "at 102,100,7"},
                                  {"Up", "at 102,99,7"},
                                  {"Up", "at 102,98,7"},
                                  {"Up", "at 102,97,7"},
                                  {"Up", "at 102,96,7"},
                                  {"Left", "blocked"}}));
    EXPECT_TRUE(screenShows([](const Shot& shot) { return groundAt(shot, 0, 1) == "wood"; })) << "the roof must go";

    ASSERT_NO_FATAL_FAILURE(walk({{"Right", "at 103,96,7"}, {"Right", "at 104,95,6"}}));
    enter("night");
    EXPECT_TRUE(serverLastSaid("Ada says 'night'"));
    EXPECT_TRUE(
        screenShows([](const Shot& shot) { return shot.count(speech) > 0 && groundAt(shot, 6, -3) == "darkness"; }));

    ASSERT_NO_FATAL_FAILURE(walk({{"Down", "at 104,97,7"}}));
    m_display.xdotool("key F1");
    EXPECT_TRUE(screenShows(keyCap));
    m_display.xdotool("key F1");
    EXPECT_TRUE(screenShows([](const Shot& shot) { return shot.count(keyCap) < 20; }));

    enter("day");
    EXPECT_TRUE(screenShows([](const Shot& shot) { return groundAt(shot, 5, 2) != "darkness"; }));
    const Point target = tilePoint(-2, 1);
    m_display.xdotool(fmt::format("mousemove --window {} {} {} click 1", m_window, target.x, target.y));
    EXPECT_TRUE(serverLastSaid("Ada is at 102,98,7"));

    closeCleanly();
    EXPECT_TRUE(serverLastSaid("Ada left"));
    EXPECT_THAT(m_user.read("settings.qvml"), HasSubstr("name: Ada"));
    for (const std::string& file : m_user.files())
        EXPECT_THAT(m_user.read(file), Not(HasSubstr("hunter2"))) << file;
}

// Each screen lists its own keys, every box keeps its width and every row one line of text, and a change of screen
// takes the list away, so that it never hides the login's message of a lost connection.
TEST_P(Example, TheHelpWindowListsTheKeysOfTheScreenShownAndGoesWithIt)
{
    const std::string loginKeys = "140x24, 140x24 +32, 140x24 +32, 140x24 +32";
    const std::string gameKeys = loginKeys + ", 140x24 +32";
    ASSERT_TRUE(screenShows(loginButton));
    m_display.xdotool("key F1");
    expectKeyBoxes(loginKeys);

    // The list lies over the login's button, and the keys still reach the login's fields.
    enter("Ada\thunter2");
    ASSERT_TRUE(serverLastSaid("Ada is at 102,101,7"));
    ASSERT_TRUE(screenShows(healthBar));
    expectKeyBoxes("none");
    m_display.xdotool("key F1");
    expectKeyBoxes(gameKeys);

    m_server->sendSignal(SIGKILL);
    ASSERT_TRUE(m_client->waitForOutput("The connection was lost."));
    ASSERT_TRUE(screenShows(loginButton));
    expectKeyBoxes("none");
    m_display.xdotool("key F1");
    expectKeyBoxes(loginKeys);
    m_display.xdotool("key F1");
    expectKeyBoxes("none");
}

TEST_P(Example, EveryEndOfASessionLeadsBackToALoginThatWorks)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
    m_display.xdotool("key Escape");
    ASSERT_TRUE(m_client->waitForOutput("See you soon."));

    ASSERT_TRUE(screenShows(loginButton));
    enter("wrong");
    ASSERT_TRUE(m_client->waitForOutput("That is not the password"));
    ASSERT_NO_FATAL_FAILURE(logIn("hunter2"));

    m_server->sendSignal(SIGKILL);
    ASSERT_TRUE(m_client->waitForOutput("The connection was lost."));
    ASSERT_TRUE(screenShows(loginButton));
    enter("hunter2");
    ASSERT_TRUE(m_client->waitForOutput("Cannot reach the server"));

    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_NO_FATAL_FAILURE(logIn("hunter2"));
    ASSERT_NO_FATAL_FAILURE(walk({{"Right", "at 103,101,7"}}));
    closeCleanly();
}

TEST_P(Example, ModulesReloadedDuringAGameKeepItGoing)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
    m_display.xdotool("key F5");
    // The reloaded game module finds the game running and wires up the player again.
    EXPECT_TRUE(screenShows(healthBar));
    ASSERT_NO_FATAL_FAILURE(walk({{"Right", "at 103,101,7"}}));
    enter("hello");
    EXPECT_TRUE(serverLastSaid("Ada says 'hello'"));

    m_display.xdotool("key Escape");
    ASSERT_TRUE(m_client->waitForOutput("See you soon."));
    m_display.xdotool("key F5");
    ASSERT_TRUE(screenShows(loginButton));
    ASSERT_NO_FATAL_FAILURE(logIn("hunter2"));
    closeCleanly();
}

TEST_P(Example, TheAtlasesHoldLittleMoreThanTheVillageDrewFromThem)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
    ASSERT_TRUE(screenShows([](const Shot& shot) { return groundAt(shot, -5, -4) == "grass"; }));
    closeCleanly();

    const std::string output = m_client->output();
    const std::size_t line = output.find("Texture atlases held ");
    ASSERT_NE(line, std::string::npos) << output;
    int storage = 0;
    int drawn = 0;
    ASSERT_EQ(
        std::sscanf(output.c_str() + line, "Texture atlases held %d KiB of video memory for %d KiB", &storage, &drawn),
        2);
    printf("The atlases held %d KiB for %d KiB of textures\n", storage, drawn);
    EXPECT_GT(drawn, 0);
    EXPECT_LE(storage, 2 * drawn);
}

INSTANTIATE_TEST_SUITE_P(ClientVersion, Example, testing::Values(860, 1412), testing::PrintToStringParamName());

/// The example with a player so slow that each step lasts two minutes or more. The server takes the first step of a
/// path as soon as it has it, and the next one long after any wait of a test has given up, so that what the client does
/// in the middle of a walk is seen without a race against the server's walk.
class SlowExample : public Example {
protected:
    std::vector<std::string> serverOptions() const override { return {"--speed", "1"}; }
};

TEST_P(SlowExample, AnArrowKeyEndsTheWalkOfAClick)
{
    ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
    // Along the road to the west, where no sheep grazes: a creature on the tile clicked would leave no way there.
    const Point target = tilePoint(-7, 0);
    m_display.xdotool(fmt::format("mousemove --window {} {} {} click 1", m_window, target.x, target.y));
    // Before the first step, the key might only call off the search for the path.
    ASSERT_TRUE(serverLastSaid("Ada is at 101,101,7"));
    m_display.xdotool("key Down");
    EXPECT_TRUE(m_server->waitForOutput("Ada stops"));
    closeCleanly();
}

INSTANTIATE_TEST_SUITE_P(ClientVersion, SlowExample, testing::Values(860, 1412), testing::PrintToStringParamName());

/// The example with one more module, which reloads the others, each many times and one turn apart, and says how many
/// widgets live before and after: offline at the start, and again once a game has started. The engine's check of
/// destroyed widgets is on.
class ExampleReloads : public Example {
protected:
    static constexpr int reloads = 100;

    void addToWork() override
    {
        m_work.write("modules/reloads/reloads.qvmod", R"(Module
  name: reloads
  autoload: true
  dependencies: [ login, game, help ]
  scripts: [ reloads ]
)");
        m_work.write("modules/reloads/reloads.lua", fmt::format(R"(
g_modules.enableAutoReload()

-- The dispatcher holds its callbacks weakly, so they are globals.
local phase, queue, done, waiting = 'offline', {{}}, 0, nil

local function say(text) g_logger.info('<' .. phase .. ': ' .. text .. '>') end

local function sayLiveWidgets(when)
  collectgarbage()
  collectgarbage()
  say('widgets ' .. when .. ' ' .. g_stats.getWidgetsInfo(0, false):match('^%d+'))
end

-- The check of destroyed widgets runs within a second of the first destroy that it has not seen, and holds the
-- widgets until its report, which it schedules a millisecond later. A step scheduled from an event due after the
-- check therefore follows the report, even when a stalled loop runs both late.
local nextStep

function checkedThen()
  g_dispatcher.scheduleEvent(nextStep, 10)
end

local function afterTheCheck(step)
  nextStep = step
  g_dispatcher.scheduleEvent(checkedThen, 1500)
end

function startReloads()
  queue, done = {{}}, 0
  for _, name in ipairs({{ 'login', 'game', 'help' }}) do
    for _ = 1, {} do queue[#queue + 1] = name end
  end
  sayLiveWidgets('before')
  reloadNext()
end

function reloadNext()
  done = done + 1
  local name = queue[done]
  if not name then
    return afterTheCheck(finishReloads)
  end
  g_modules.getModule(name):reload()
  if queue[done + 1] ~= name then say(name .. ' reloaded') end
  g_dispatcher.addEvent(reloadNext)
end

function finishReloads()
  sayLiveWidgets('after')
  if phase == 'offline' then
    phase = 'in game'
    waiting = g_dispatcher.cycleEvent(awaitGame, 100)
  end
end

function awaitGame()
  if not g_game.isOnline() then return end
  waiting:cancel()
  afterTheCheck(startReloads)
end

afterTheCheck(startReloads)
)",
                                                                reloads));
    }

    /// The number of live widgets that the module gave at that moment of the phase.
    std::string liveWidgets(const std::string& phase, const std::string& when)
    {
        const std::string line = "<" + phase + ": widgets " + when + " ";
        EXPECT_TRUE(m_client->waitForOutput(line));
        const std::string output = m_client->output();
        const std::size_t start = output.find(line);
        if (start == std::string::npos)
            return "";
        return output.substr(start + line.size(), output.find('>', start) - start - line.size());
    }
};

TEST_P(ExampleReloads, LeaveAsManyWidgetsAsBeforeOfflineAndInAGame)
{
    for (const std::string phase : {"offline", "in game"}) {
        if (phase == "in game") {
            ASSERT_NO_FATAL_FAILURE(logIn("Ada\thunter2"));
        }
        const std::string before = liveWidgets(phase, "before");
        for (const std::string module : {"login", "game", "help"})
            ASSERT_TRUE(m_client->waitForOutput("<" + phase + ": " + module + " reloaded>")) << phase << module;
        const std::string after = liveWidgets(phase, "after");
        printf("%s: %s live widgets before the reloads, %s after\n", phase.c_str(), before.c_str(), after.c_str());
        EXPECT_EQ(after, before) << phase;
    }
    EXPECT_THAT(m_client->output(), Not(HasSubstr("destroyed but still have")));
    // The reloaded modules still play.
    ASSERT_NO_FATAL_FAILURE(walk({{"Right", "at 103,101,7"}}));
    closeCleanly();
}

INSTANTIATE_TEST_SUITE_P(ClientVersion, ExampleReloads, testing::Values(1412), testing::PrintToStringParamName());

} // namespace
