/*
 * Tests three ways of searching the map: findPath, which answers at once, findPathAsync, which
 * answers through a callback, and findEveryPath, which lists the cells within reach. Each test
 * draws a small plan as text, and build() turns it into tiles and notes start and goal for the
 * searches that follow. Results are turned back into short texts, so that a case reads as a plan
 * and its answer. Some tests then move the map's centre far away, which leaves the searches only
 * what the minimap remembers.
 */
#include "client/map/minimap.h"
#include "map_fixture.h"

namespace {

// The names are indexed by the direction's number, so their order must follow the enum. A failed
// search shows its status number in place of a path.
std::string show(const std::vector<Qvn::Direction>& path, Qvn::PathFindResult status)
{
    constexpr std::string_view names[] = {"N", "E", "S", "W", "NE", "SE", "SW", "NW"};
    std::string text;
    for (const Qvn::Direction direction : path)
        text.append(text.empty() ? "" : " ").append(names[direction]);
    return status == Qvn::PathFindResultOk ? text : "status " + std::to_string(status);
}

class PathTest : public MapTest {
protected:
    /// Rows from `here` on, parted by "/": S start, G goal, ~ slow ground, # wall, c creature, f field, ^ stairs.
    void build(std::string_view plan)
    {
        // Both are cleared, since the searches also use remembered cells and an earlier plan would
        // otherwise leak into this one.
        g_map.clean();
        g_minimap.clean();
        Position position = here;
        for (const char cell : plan) {
            // A new row starts under `here` again and must skip the step to the right at the end
            // of the loop.
            if (cell == '/') {
                position = {here.x, position.y + 1, here.z};
                continue;
            }
            world.put(cell == '~' ? TestItem::slowGround : cell == '^' ? MapItem::stairs : TestItem::ground, position);
            if (cell == '#' || cell == 'f')
                world.put(cell == '#' ? TestItem::wall : MapItem::field, position);
            if (cell == 'c')
                world.spawn(1, position);
            // A plan without S or G leaves the old start or goal in place.
            if (cell == 'S' || cell == 'G')
                (cell == 'S' ? start : goal) = position;
            ++position.x;
        }
    }

    std::string findPath(int flags = 0, int maxComplexity = 1000) const
    {
        const auto [path, status] = g_map.findPath(start, goal, maxComplexity, flags);
        return show(path, status);
    }

    std::string findPathAsync()
    {
        result = nullptr;
        g_map.findPathAsync(start, goal, [this](const PathFindResultPtr& found) { result = found; });
        // The callback must not run inside the call itself; the answer arrives while the
        // dispatchers are polled.
        EXPECT_EQ(result, nullptr);
        return world.dispatchers.pollUntil([&] { return result != nullptr; }) ? show(result->path, result->status) : "";
    }

    /// The reached cells of the first row, as offsets from `here`.
    std::string reachedColumns(const ReachOptionTexts& options, int maxSteps = 20) const
    {
        // The result is keyed by the position's text, such as "101,100,7".
        const ReachablePositions reached = g_map.findEveryPath(start, maxSteps, options);
        std::string columns;
        // Ten columns at most, so each one is a single digit and "012" can be read in one way
        // only.
        for (int column = 0; column < 10; ++column) {
            if (reached.contains(here.translated(column, 0).toString()))
                columns += std::to_string(column);
        }
        return columns;
    }

    Position start;
    Position goal;
    PathFindResultPtr result;
};

TEST_F(PathTest, EachSearchBreaksTiesInItsOwnWay)
{
    // On open ground both take the same number of straight steps in different orders. Where walls
    // close the straight ways out, both step diagonally. Slow ground costs 300 against 150, so the
    // direct search walks round it for 6 * 150 = 900 instead of 3 * 300 + 150 = 1050, while the
    // background search goes straight over it.
    const std::array<std::string_view, 3> cases[] = {
        {"S..../...../...../....G", "E S E S E S E", "S S S E E E E"},
        {"G.../..../..../...S", "W N W N W N", "W W N W N N"},
        {"..G../.###./...../..S..", "N E E N N W W", "W N W N N E E"},
        {"S#./#../..G", "SE S E", "SE S E"},
        {"S~~~G/.....", "S E E E E N", "E E E E"},
        {"S.....#./..~.#.../.~~.#.#./....#.#G", "E E E E E S E E S S", "E E E E E S E E S S"},
    };
    for (const auto& [plan, direct, background] : cases) {
        build(plan);
        EXPECT_EQ(findPath(), direct) << plan;
        EXPECT_EQ(findPathAsync(), background) << plan;
    }
}

TEST_F(PathTest, FlagsOpenTheirOwnObstacles)
{
    // The plans have a single row, so there is no way round the middle cell. A creature needs 2
    // and 8 together or 16 alone, a field needs 4, and a wall needs 4 and 8 together.
    const std::tuple<std::string_view, int, bool> cases[] = {
        {"ScG", 0, false}, {"ScG", 2, false}, {"ScG", 8, false}, {"ScG", 2 | 8, true}, {"ScG", 16, true},
        {"SfG", 0, false}, {"SfG", 4, true},  {"S#G", 4, false}, {"S#G", 8, false},    {"S#G", 4 | 8, true},
    };
    for (const auto& [plan, flags, open] : cases) {
        build(plan);
        EXPECT_EQ(findPath(flags), open ? "E E" : "status 4") << plan << " " << flags;
    }
}

TEST_F(PathTest, TheGoalMustBeWalkableButNeedNotBePathable)
{
    build("S.G");
    world.put(MapItem::field, goal);
    // The field on the goal needs no flag, though one in the middle of the way does.
    EXPECT_EQ(findPath(), "E E");
    EXPECT_EQ(findPathAsync(), "E E");
    world.put(TestItem::wall, goal);
    // 31 sets the five lowest flags at once, and even they do not open a wall on the goal itself.
    EXPECT_EQ(findPath(31), "status 4");
    EXPECT_EQ(findPathAsync(), "status 4");
}

TEST_F(PathTest, ReportsWhyThereIsNoPath)
{
    build("S.G.");
    // The start counts towards the limit: two steps need 3, so a limit of 2 already fails with
    // status 3.
    EXPECT_EQ(lua.eval("g_map.findPath(here, at(102, 100), 3)"), "{1, 1}, 0");
    EXPECT_EQ(findPath(0, 2), "status 3");
    EXPECT_EQ(findPath(0, -1), "status 3");

    goal = start;
    EXPECT_EQ(findPath(), "status 1");
    EXPECT_EQ(findPathAsync(), "status 1");
    goal.z = 6;
    EXPECT_EQ(findPath(), "status 2");
    // For a goal on another floor the two searches differ: the direct one has a status of its own
    // for it, the background one finds no way.
    EXPECT_EQ(findPathAsync(), "status 4");
}

TEST_F(PathTest, LeadsThroughRememberedGroundAndUpToTheUnseen)
{
    build("S..G");
    // Moves the map away from the plan, so that the way has to be found in the minimap's entries.
    g_map.setCentralPosition({500, 500, 7});
    EXPECT_EQ(findPath(), "E E E");
    EXPECT_EQ(findPathAsync(), "E E E");
    // Three steps and the start.
    EXPECT_EQ(result->complexity, 4);

    // The goal is now at offset 6, while the known cells end at offset 3. The direct search needs
    // a flag to cross the gap; the background search leads to the last known cell and still names
    // the true goal as its destination.
    goal.x += 3;
    EXPECT_EQ(findPath(), "status 4");
    EXPECT_EQ(findPath(Qvn::PathFindAllowUnseen), "E E E E E E");
    EXPECT_EQ(findPathAsync(), "E E E");
    EXPECT_EQ(result->destination, goal);

    goal.x += 60'000;
    EXPECT_EQ(findPathAsync(), "status 4");
}

TEST_F(PathTest, EveryPathTellsCostStepsAndOrigin)
{
    build("S~/.c");
    EXPECT_EQ(lua.eval("g_map.findEveryPath(here, 0, {})"), "{100,100,7={0, 0, -1, ''}}");
    // Each entry holds cost, steps, the direction of the last step and the cell it came from. The
    // start has direction -1 and no origin. The creature's cell is entered diagonally, direction
    // 5, at a cost of 100.
    const ReachablePositions expected{
        {"100,100,7", {0, 0, -1, ""}},
        {"101,100,7", {300, 1, 1, "100,100,7"}},
        {"100,101,7", {150, 1, 2, "100,100,7"}},
        {"101,101,7", {100, 1, 5, "100,100,7"}},
    };
    EXPECT_EQ(g_map.findEveryPath(start, 5, {{"ignoreLastCreature", "1"}}), expected);
    // Two steps over plain ground cost 150 + 150 = 300, less than the way over the slow cell at
    // 300 + 150 = 450.
    EXPECT_EQ(g_map.findEveryPath(start, 5, {{"ignoreCreatures", "1"}}).at("101,101,7"),
              std::tuple(300, 2, 1, "100,101,7"));
    // With cost ignored a step counts 1, so the single diagonal step beats the two straight ones.
    EXPECT_EQ(g_map.findEveryPath(start, 5, {{"ignoreCreatures", "1"}, {"ignoreCost", "1"}}).at("101,101,7"),
              std::tuple(1, 1, 5, "100,100,7"));
}

TEST_F(PathTest, EveryPathFollowsItsOptions)
{
    // An option given as "0" is off. Stairs are reached but not passed unless they are ignored.
    // Empty parts in a destination are skipped, while one with only two numbers has no effect, so
    // the whole row is reached. maxDistanceFrom ends in its distance: 2 around column 1 allows
    // columns up to 3.
    const std::tuple<std::string_view, ReachOptionTexts, std::string_view> cases[] = {
        {"S.c.", {}, "01"},
        {"S.c.", {{"ignoreCreatures", "0"}}, "01"},
        {"S.c.", {{"ignoreCreatures", "yes"}}, "0123"},
        {"Sf.^.", {{"ignoreNonPathable", "1"}}, "012"},
        {"Sf.^.", {{"ignoreNonPathable", "1"}, {"ignoreStairs", "1"}}, "01234"},
        {"S.^.", {{"destination", "102,100,7"}}, "012"},
        {"S#.", {{"ignoreNonPathable", "1"}}, "0"},
        {"S#.", {{"ignoreNonPathable", "1"}, {"ignoreNonWalkable", "1"}}, "012"},
        {"S........", {{"destination", "101,,100,7"}}, "01"},
        {"S........", {{"destination", "101,100"}}, "012345678"},
        {"S........", {{"destination", "101,100,7"}, {"marginMax", ""}}, "012345"},
        {"S........", {{"maxDistanceFrom", "101,100,0,2"}}, "0123"},
    };
    for (const auto& [plan, options, columns] : cases) {
        build(plan);
        EXPECT_EQ(reachedColumns(options), columns) << plan << testing::PrintToString(options);
    }
    EXPECT_NE(lua.errorOf("g_map.findEveryPath(here, 1, {destination = '100, 100, 7'})").find("failed to cast value"),
              std::string::npos);

    build("S.");
    g_map.setCentralPosition({500, 500, 7});
    EXPECT_EQ(reachedColumns({}), "01");
    // Unseen cells have no wall to end the search, so the three steps bound it here.
    EXPECT_EQ(reachedColumns({{"allowUnseen", "1"}}, 3), "0123");
    // The cell at column 1 is remembered but no longer on the map, so only the start remains.
    EXPECT_EQ(reachedColumns({{"allowOnlyVisibleTiles", "1"}}), "0");
}

} // namespace
