/*
 * Runs Lua code against the global dispatcher, logger and configuration manager, and compares what
 * the scripts recorded with the expected text. The fixture supplies a script engine, a clock moved
 * by hand and a log capture, so timers and errors can be checked exactly.
 */
#include "framework/config/config_manager.h"
#include "support/core/log_capture.h"
#include "support/core/running_dispatchers.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"

#include <gtest/gtest.h>

namespace {

class CoreBindings : public testing::Test {
protected:
    CoreBindings() { g_configs.init(); }

    ~CoreBindings() override
    {
        // The callback may belong to the script engine, which is destroyed after this body, so the
        // logger has to let go of it first.
        g_logger.setOnLog({});
        g_configs.terminate();
    }

    ManualClock clock;
    MountedResources files;
    ScriptEngine lua;
    RunningDispatchers dispatchers;
    LogCapture log;
};

TEST_F(CoreBindings, GlobalFunctions)
{
    lua.runTestFile("tests/framework/bindings/global_functions_test.lua");
}

TEST_F(CoreBindings, Tables)
{
    lua.runTestFile("tests/framework/bindings/core_tables_test.lua");
}

TEST_F(CoreBindings, ScriptsScheduleAndCancelEvents)
{
    lua.run(R"(
        runs = 0
        function tick() runs = runs + 1 end
        function fail() error('no') end
        failing = g_dispatcher.addEvent(fail)
        empty = g_dispatcher.addEvent(nil)
        cycle = g_dispatcher.cycleEventEx('Tick', tick, 100)
        g_dispatcher.scheduleEvent(tick, 50):cancel())");
    dispatchers.advance(clock, 250, 10);
    // The cycle ran at 100 and 200 and is next due at 300, hence 50 left. The cancelled timer
    // would have made three runs.
    EXPECT_EQ(lua.eval("runs, cycle:cyclesExecuted(), cycle:remainingTicks(), cycle:getClassName()"),
              "2, 2, 50, 'ScheduledEvent'");
    // A callback that raises an error still counts as executed, while nil does not.
    EXPECT_EQ(lua.eval("failing:isExecuted(), empty:isExecuted()"), "true, false");
}

TEST_F(CoreBindings, AFailingLogCallbackIsNotFedItsOwnFailure)
{
    lua.run(R"(
        seen = {}
        function onLog(level, text) seen[#seen + 1] = {level, text}; error('no') end
        g_logger.setOnLog(onLog)
        g_logger.info('{} hello'))");
    dispatchers.advance(clock, 5);
    // Reporting the callback's own error did not call it again, so there is one entry.
    EXPECT_EQ(lua.eval("seen"), "{{2, '{} hello'}}");
    EXPECT_EQ(log.errors().size(), 2);
}

} // namespace
