/*
 * Drives g_logger, and a few local Logger objects, through levels, output, history, callbacks,
 * stack traces and the two ways a message ends the process. A message can be followed along three
 * paths: LogCapture collects the written texts, getHistory keeps recent ones, and the setOnLog
 * callback receives them when the dispatchers are polled or the history is replayed. Since
 * g_logger is shared by the tests, the fixture puts its settings back after each one. Tests that
 * care about threads call claimLogicThread first, which makes the current thread the one that
 * others log through.
 */
#include "framework/core/logger.h"

#include "framework/core/thread_roles.h"
#include "support/core/log_capture.h"
#include "support/core/running_dispatchers.h"
#include "support/util/files.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <thread>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

// Matches a prefix such as "[2024-01-02 03:04:05.678] ", including the space that separates it
// from the level.
const std::string stamp = R"(\[[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}\.[0-9]{3}\] )";

class LoggerTest : public testing::Test {
protected:
    ~LoggerTest() override
    {
        // This body runs before the members are destroyed, so a callback that captured the fixture
        // is gone from g_logger before m_delivered is.
        releaseLogicThread();
        g_logger.setOnLog(nullptr);
        g_logger.setTracebackProvider(nullptr);
        g_logger.setLevel(Fw::LogDebug);
    }

    Logger::OnLog recorder()
    {
        // The callback captures this, so it may stay installed no longer than the fixture lives.
        return [this](Fw::LogLevel, const std::string& text, int64_t) { m_delivered.push_back(text); };
    }

    std::vector<std::string> m_delivered;
    RunningDispatchers m_dispatchers;
    LogCapture m_log;
};

TEST_F(LoggerTest, DropsDebugMessagesAndThoseBelowTheLevel)
{
    g_logger.setLevel(Fw::LogFine);
    g_logger.debug("debug");
    // Without arguments the text is written as it stands: neither the fmt braces nor spdlog's %v
    // placeholder is expanded. The error below has arguments and is formatted.
    g_logger.info("plain {} %v");
    g_logger.setLevel(Fw::LogError);
    g_logger.warning("warning");
    g_logger.error("{} of {}", 1, "two");
    EXPECT_THAT(m_log.texts(), ElementsAre("plain {} %v", "1 of two"));
}

TEST_F(LoggerTest, ConsoleLinesAreUncolouredOffATerminal)
{
    // Capturing swaps stdout for something that is not a terminal, and the Logger is built after
    // that.
    testing::internal::CaptureStdout();
    Logger().warning("careful");
    EXPECT_THAT(testing::internal::GetCapturedStdout(), MatchesRegex(stamp + "\\[warning\\] careful\n"));
}

TEST_F(LoggerTest, FileGetsEachMessageOnceAndAtOnce)
{
    const TempDir directory;
    // MatchesRegex must match the whole text, so "stale" has to be gone once the logger opens this
    // file.
    directory.write("second.log", "stale\n");
    Logger logger;
    logger.setLogFile(directory.path("first.log"));
    logger.info("one");
    logger.setLogFile(directory.path("second.log"));
    logger.info("two");
    // Both files are read while logger is still alive, so each line must have been flushed without
    // waiting for its destructor.
    EXPECT_THAT(directory.read("first.log"), MatchesRegex(stamp + "\\[info\\] one\n"));
    EXPECT_THAT(directory.read("second.log"), MatchesRegex(stamp + "\\[info\\] two\n"));

    // first.log is a regular file, so no path below it can be opened. The failure leaves
    // second.log in use, and the notice about it is written there.
    const std::string impossible = directory.path("first.log/below");
    logger.setLogFile(impossible);
    EXPECT_THAT(directory.read("second.log"), HasSubstr("Unable to save log to '" + impossible + "' using spdlog: "));
    EXPECT_EQ(logger.getHistory().back().text, "Unable to save log to '" + impossible + "'");
}

TEST_F(LoggerTest, ReplaysTheLastThousandEvenWhileTheCallbackLogs)
{
    // Logs 1001 messages, 0 to 1000. The history holds 1000, so "0" has dropped out and the replay
    // starts at "1".
    for (int i = 0; i <= 1000; ++i)
        g_logger.info("{}", i);
    g_logger.setOnLog([this](Fw::LogLevel, const std::string& text, int64_t) {
        m_delivered.push_back(text);
        // Each echo is logged while the history is being replayed. It must neither disturb the
        // replay nor be added to it, so the count stays at 1000.
        g_logger.info("echo");
    });
    g_logger.fireOldMessages();
    ASSERT_EQ(m_delivered.size(), 1000U);
    EXPECT_EQ(m_delivered.front(), "1");
    EXPECT_EQ(m_delivered.back(), "1000");
}

TEST_F(LoggerTest, CallbackRunsATurnLaterAndMayReplaceItself)
{
    // The callback replaces itself and then reads own, so the logger has to keep the running
    // callable alive until it returns. "second" goes to the recorder, which shows that the
    // callback is chosen at delivery and not at logging.
    g_logger.setOnLog([this, own = std::string(100, 'x')](Fw::LogLevel, const std::string&, int64_t) {
        g_logger.setOnLog(recorder());
        m_delivered.push_back(own);
    });
    g_logger.info("first");
    g_logger.info("second");
    EXPECT_TRUE(m_delivered.empty());
    m_dispatchers.poll();
    EXPECT_THAT(m_delivered, ElementsAre(std::string(100, 'x'), "second"));
}

TEST_F(LoggerTest, CallbackIsNotFedItsOwnFailure)
{
    // The foreign failure is delivered and brings about "own message", which is delivered a turn
    // later. Both deliveries log "own failure", hence the count of 2, but that text is not
    // delivered back.
    g_logger.setOnLog([this](Fw::LogLevel, const std::string& text, int64_t) {
        m_delivered.push_back(text);
        if (text == "another callback failed")
            g_logger.info("own message");
        g_logger.logCallbackFailure("own failure");
    });
    g_logger.logCallbackFailure("another callback failed");
    // More turns than the two deliveries need, so that a feedback loop would show up as extra
    // entries.
    for (int i = 0; i < 5; ++i)
        m_dispatchers.poll();
    EXPECT_THAT(m_delivered, ElementsAre("another callback failed", "own message"));
    EXPECT_EQ(m_log.count("own failure"), 2);
}

TEST_F(LoggerTest, TraceAddsTheScriptStackAndTheBareFunctionName)
{
    // The return type, calling convention and parameters are cut away, leaving "Map::clean". No
    // provider is set yet, so "a" has no script stack.
    g_logger.logFunc(Fw::LogError, "a", "static void __cdecl Map::clean(const Tile& tile, int)");
    g_logger.setTracebackProvider([] { return "\nstack"; });
    // An empty function name leaves out the location and the script stack as well, although a
    // provider is set by now.
    g_logger.logFunc(Fw::LogError, "b", "");
    g_logger.traceWarning("c{}", 1);
    EXPECT_THAT(m_log.texts(),
                ElementsAre("a\nat:\n\t[C++]: Map::clean", "b", "c1\nstack\nat:\n\t[C++]: Logger::traceWarning"));
}

TEST_F(LoggerTest, OtherThreadsLogThroughTheLogicThread)
{
    claimLogicThread();
    g_logger.setTracebackProvider([] { return "\nstack of an unrelated script"; });
    // The worker is joined before "logic" is logged, yet its text comes second because it waits
    // for the poll. Its script stack is left out, as the provider would describe whatever the
    // logic thread is running.
    std::jthread([] { g_logger.logFunc(Fw::LogError, "worker", "f()"); }).join();
    g_logger.info("logic");
    m_dispatchers.poll();
    EXPECT_THAT(m_log.texts(), ElementsAre("logic", "worker\nat:\n\t[C++]: f"));
}

TEST_F(LoggerTest, FatalMessageEndsTheProcessFromAnyThreadWithoutExitHandlers)
{
    // The threadsafe style runs the test binary afresh for the child process, which suits code
    // that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fail = [] {
        claimLogicThread();
        // If exit handlers ran, this one would turn the exit code into 1, and the expected 255
        // would not be seen.
        std::atexit([] { std::_Exit(1); });
        g_logger.setFatalErrorDisplay([](std::string_view text) {
            fmt::print(stderr, "box: {}, logged: {}", text, g_logger.getHistory().back().text);
        });
        // The logic thread is blocked in join here, so the fatal message has to be handled on the
        // worker itself. The box text shows that the message is in the history by then.
        std::jthread([] { g_logger.log(Fw::LogFatal, "the end"); }).join();
    };
    EXPECT_EXIT(fail(), testing::ExitedWithCode(255), "box: the end, logged: the end");
}

TEST_F(LoggerTest, RefusalToRunLogsAnErrorShowsTheBoxAndEndsTheProcessAsAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto refuse = [] {
        claimLogicThread();
        // Even with the level raised to LogFatal, the refusal reaches the history, where it is
        // stored with level 4.
        g_logger.setLevel(Fw::LogFatal);
        g_logger.setFatalErrorDisplay([](std::string_view text) {
            const LogMessage logged = g_logger.getHistory().back();
            fmt::print(stderr, "box: {}, logged: {} at {}", text, logged.text, static_cast<int>(logged.level));
        });
        g_logger.refuseToRun("no driver");
    };
    EXPECT_EXIT(refuse(), testing::ExitedWithCode(255), "box: no driver, logged: no driver at 4");
}

} // namespace
