/*
 * Checks the time tables, the list of slow calls and the census of live objects, all reached
 * through g_stats. A StatsTimer measures its own scope and adds the result to a table, and get and
 * getSlow turn the tables into text, either compact with bars or laid out in columns. Time comes
 * from a ManualClock, so the durations in the reports are exact. The census needs no timers:
 * objects are counted as they are created and destroyed, and the widget tree is walked from the
 * root given to setCensusRoot.
 */
#include "framework/core/stats.h"

#include "framework/core/census.h"
#include "support/core/running_dispatchers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace {

class StatsTest : public testing::Test {
protected:
    StatsTest()
    {
        // Each table counts its time from its last clear, which an earlier test may have made on a later clock.
        for (int type = StatsGeneral; type <= StatsPackets; ++type)
            g_stats.clear(type);
        g_stats.resume();
    }
    ~StatsTest() override
    {
        // Pausing and clearing keep the figures recorded here out of later tests, since g_stats
        // outlives the fixture.
        g_stats.pause();
        g_stats.clearAll();
    }

    void spend(std::string_view name, int64_t micros, std::string_view description = {})
    {
        // The timer reports when it leaves scope, after the clock has moved, so the recorded
        // duration is exactly micros.
        const StatsTimer timer(StatsDispatcher, name, description);
        m_clock.advanceMicros(micros);
    }

    // As a member it exists before the constructor body runs, so the tables are cleared at time 0.
    ManualClock m_clock{0};
};

TEST_F(StatsTest, ReportListsTheCostliestFirstWithOneRowMoreThanTheLimit)
{
    spend("small", 1000);
    spend(std::string(60, 'n'), 3000);
    spend("large", 2000);
    spend("large", 4000);
    // The calls take 10000 µs together, and these 10 ms of idle time bring the total to 20000.
    m_clock.advance(10);

    EXPECT_EQ(g_stats.get(3, 0, false), "Stats|3|0|20000|10000|20000\nlarge|2|6000\n");
    // "large" took 6000 µs: 60% of the 10000 spent in calls and 30% of the 20000 that passed.
    // Limit 1 gives two rows, so "small" is left out, and the long name is cut to its column.
    EXPECT_EQ(g_stats.get(3, 1, true),
              "Function                                     Calls Time (ms)  Time (%)   Cpu (%)\n"
              "large                                            2         6        60        30\n"
              "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn    1         3        30        15\n");
    for (const int type : {-1, 2, 7})
        EXPECT_EQ(g_stats.get(type, 10, true), "");
}

TEST_F(StatsTest, SlowCallsAreThoseAboveAMillisecondAndSurviveClear)
{
    // The threshold is exclusive: 1000 µs is not slow, 1001 µs is.
    spend("exact", 1000);
    spend("just", 1001, "detail");
    spend("long", 5000, "why");
    g_stats.clear(3);

    EXPECT_EQ(g_stats.get(3, 10, false), "");
    EXPECT_EQ(g_stats.getSlow(3, 10, 0, false), "Slow|3|10|0|7001\njust|1001|detail\nlong|5000|why\n");
    EXPECT_EQ(g_stats.getSlow(3, 0, 5, true),
              "Function                                 Time (ms)   Extra description\n"
              "long                                             5                 why\n");
    spend("after", 500);
    // The first total, 7501, counts on through the clear (1000 + 1001 + 5000 + 500), while the
    // other two start again from it.
    EXPECT_EQ(g_stats.get(3, 0, false), "Stats|3|0|7501|500|500\nafter|1|500\n");
}

TEST_F(StatsTest, SlowListDropsItsOldest)
{
    spend("oldest", 2000);
    for (int i = 0; i < 10001; ++i)
        spend("call", 2000);
    // The limit is far above the number of calls, so what cuts the report is the capacity of the
    // list: 10002 slow calls went in and 10001 remain, below one header line.
    const std::string report = g_stats.getSlow(3, 1'000'000, 0, false);
    EXPECT_EQ(std::ranges::count(report, '\n'), 1 + 10001);
    EXPECT_EQ(report.find("oldest"), std::string::npos);
}

TEST_F(StatsTest, ScopeCountsOnlyWhenStatisticsAreOnAtBothEnds)
{
    {
        // Started while statistics were on but ended while they were paused, so it is dropped.
        const StatsTimer pausedMeanwhile(StatsMain, "a");
        m_clock.advance(1);
        g_stats.pause();
    }
    {
        // The name is given as a function that throws, which proves it is not called while
        // statistics are paused. Resuming before the scope ends does not make it count either.
        const StatsTimer resumedMeanwhile(StatsMain, []() -> std::string { throw std::logic_error("composed"); });
        g_stats.resume();
        m_clock.advance(1);
    }
    EXPECT_EQ(g_stats.get(StatsMain, 10, false), "");
}

TEST_F(StatsTest, DispatcherTimesEachEventUnderItsName)
{
    const RunningDispatchers dispatchers;
    // The three events run within one poll. Type 3 lists them by cost under their own or default
    // names, and type 1 holds the poll as a whole: 3 + 2 + 1 ms.
    g_dispatcher.addEventEx("Mine", [this] { m_clock.advance(3); });
    g_dispatcher.cycleEvent([this] { m_clock.advance(2); }, 0);
    g_dispatcher.deferEvent([this] { m_clock.advance(1); });
    g_dispatcher.poll();
    EXPECT_TRUE(g_stats.get(3, 9, false).ends_with("\nMine|1|3000\nCycleEvent|1|2000\nDeferEvent|1|1000\n"));
    EXPECT_TRUE(g_stats.get(1, 9, false).ends_with("\nPollDispatcher|1|6000\n"));
}

struct Node final : CensusWidget {
    // Each node reports a use count of 2, so 50 widgets from "rows" add up to 100.
    Node(std::string id, std::string source) : description{std::move(id), std::move(source), 2, {}} {}
    Description describeForCensus() const override { return description; }
    Description description;
};

TEST(CensusTest, ReportsTheTreeAndTheWidgetsOutsideIt)
{
    // A list never moves its elements, so the child pointers and the returned parents stay valid
    // as it grows.
    std::list<Node> nodes;
    const auto add = [&](Node* parent, const char* id, const char* source, int count = 1) {
        for (int i = 0; i < count; ++i) {
            nodes.emplace_back(id, source);
            if (parent)
                parent->description.children.push_back(&nodes.back());
        }
        return &nodes.back();
    };
    Node* root = add(nullptr, "root", "main");
    add(add(root, "list", "main"), "row", "rows", 50);
    add(add(root, "short", "main"), "cell", "cells", 21);
    add(nullptr, "lost", "a", 2);
    add(nullptr, "lost", "b", 3);
    // 79 nodes were created: 74 in the tree and 5 outside. Removing one leaves 78 alive and 4 of
    // them unreachable from the root, which gives 78|1|79|4.
    nodes.pop_back();
    CensusWidget::setCensusRoot(root);
    // The vector copies a temporary three times and copies count as creations, hence 3 alive, 1
    // destroyed and 4 created.
    const std::vector<CensusToken<CensusKind::Texture>> textures(3, CensusToken<CensusKind::Texture>());

    EXPECT_EQ(g_stats.getWidgetsInfo(5, false), "78|1|79|4\n3|1|4\n0|0|0\n0|0|0\n"
                                                "Active widgets (Widget|Childerns)\nroot|73\n-list|50\n"
                                                "AllWidgets|Source|Widgets|UseCount\nrows|50|100\ncells|21|42\n"
                                                "UnusedWidgets|Source|Widgets|UseCount\nb|2|4\na|2|4\n");
    EXPECT_EQ(g_stats.getWidgetsInfo(0, true),
              "Widgets: 78 (1/79/4)\nTextures: 3 (1/4)\nCreatures: 0 (0/0)\nThings: 0 (0/0)\n"
              "Active widgets (Widget|Childerns)\n"
              "\n\nAll Widgets (Source|Widgets|UseCount)\n\nrows|50|100\n"
              "\n\nUnused Widgets (Source|Widgets|UseCount)\n\nb|2|4\n");

    // This destroys the census root too, and the report must still work afterwards.
    nodes.clear();
    EXPECT_TRUE(g_stats.getWidgetsInfo(5, false).starts_with("0|79|79|0\n"));
}

} // namespace
