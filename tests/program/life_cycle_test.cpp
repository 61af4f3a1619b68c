/*
 * Starts the real program on a temporary work directory and judges each run by its exit status,
 * its output and the files it leaves behind. A test hands its Lua script to the fixture, which
 * saves it as the start-up script; the script's hooks then report through `say`, and `said`
 * gathers those words in order into one string to compare. Where a test must act on a live
 * program, by a signal or by killing its display, it first waits for a word that proves the
 * program got that far. Settings and reports are read only after the program has ended.
 */
#include "support/app/program_run.h"
#include "support/util/project_paths.h"
#include "support/window/virtual_display.h"

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace {

class ProgramTest : public testing::Test {
protected:
    /// The script may call say(text).
    const std::string& workDirWith(const std::string& script)
    {
        // Both files go to the fixture's one directory, so a test that calls this in a loop reuses
        // it, along with whatever the earlier runs left there.
        m_work.write("config.ini", "[graphics]\nmapAtlasSize = -1\nforegroundAtlasSize = -1\n");
        // The angle brackets are what `said` looks for, so a script must speak through `say` to be
        // heard by it. The function comes first because the script may call it while it loads.
        m_work.write("init.lua", "function say(text) g_logger.info('<' .. tostring(text) .. '>') end\n" + script);
        return m_work.path();
    }

    static std::string said(const ProgramRun& run)
    {
        // For a line ending in "[info] <run>", the match starts at the "]", two characters before
        // the "<", and the text runs to the line's end, giving "<run>". Words of several lines are
        // joined without a separator, and a text that holds a line break keeps only its first
        // line.
        const std::string output = run.output();
        std::string words;
        for (size_t start = output.find("] <"); start != std::string::npos; start = output.find("] <", start + 1))
            words += output.substr(start + 2, output.find('\n', start) - start - 2);
        return words;
    }

    // Each test gets a fresh directory, since the fixture is built anew for it. As a member it
    // also outlives the runs that a test body declares.
    TempDir m_work;
};

TEST_F(ProgramTest, HelpPrintsTheUsageAndRunsNothing)
{
    // Another argument stands before the option, so the option must be recognised beyond the first
    // place.
    for (const char* option : {"--help", "-h", "/?"}) {
        ProgramRun run(workDirWith("say('ran')"), {"other", option});
        EXPECT_EQ(run.wait(), 0);
        EXPECT_THAT(run.output(), ContainsRegex("Application started at [A-Z][a-z]{2} [0-9]{2} [0-9]{4} [0-9:]{8}\n"));
        EXPECT_THAT(run.output(), HasSubstr("Usage: " + programPath() + " [options]\n\nGeneral options:\n  --help"));
        EXPECT_TRUE(run.output().ends_with("Emit compact (single-line) JSON\n"));
        EXPECT_EQ(said(run), "");
    }
}

TEST_F(ProgramTest, MissingWorkDirectoryIsFatalEvenForHelp)
{
    // The directory is used without `workDirWith`, so it holds no start-up script and cannot pass
    // for a work directory.
    ProgramRun run(m_work.path(), {"--help"});
    EXPECT_EQ(run.wait(), 255);
    EXPECT_THAT(run.output(), HasSubstr("Unable to find work directory, the application cannot be initialized."));
    EXPECT_THAT(run.output(), Not(HasSubstr("Usage")));
}

TEST_F(ProgramTest, FailingInitScriptIsFatal)
{
    ProgramRun run(workDirWith("error('broken')"));
    EXPECT_EQ(run.wait(), 255);
    EXPECT_THAT(run.output(), ContainsRegex("broken.*Unable to run script init.lua!"));
}

TEST_F(ProgramTest, HooksRunInOrderAndTheSettingsAreSavedInTheFirstUserDirectory)
{
    // This directory is named first on the command line and the work directory second, so finding
    // the settings here shows that the first one wins. The argument `--helpful` must not count as
    // `--help`, or no hook would run. The script only sets a value and never saves it: the file
    // has to be written by the program as it ends.
    const TempDir user;
    ProgramRun run(workDirWith(R"(
        g_resources.setupUserWriteDir('test')
        g_configs.loadSettings('/settings.qvml')
        function g_app.onRun() say('run ' .. tostring(g_app.isRunning())) end
        function g_app.onFps(fps)
            say('fps ' .. tostring(g_app.isRunning() and fps > 0))
            g_app.onFps = nil
            g_app.exit()
        end
        function g_app.onExit() say('exit') return true end
        function g_app.onTerminate()
            say('terminate ' .. tostring(g_app.isRunning()))
            g_configs.getSettings():setValue('last', 'word')
        end
    )"),
                   {"--helpful", "--user-dir=" + user.path(), "--user-dir=" + m_work.path()});
    ASSERT_EQ(run.wait(), 0) << run.output();
    EXPECT_EQ(said(run), "<run false><fps true><exit><terminate false>");
    EXPECT_EQ(user.read("settings.qvml"), "last: word\n");
}

TEST_F(ProgramTest, TerminationSignalsCloseInOrder)
{
    // SIGHUP ends the session that started the program, as a closed terminal does.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ProgramRun run(workDirWith(R"(
            function g_app.onRun() say('run') end
            function g_app.onClose() say('close ' .. tostring(g_app.isOnInputEvent())) end
            function g_app.onTerminate() say('terminate') end
        )"));
        // The handlers are all defined by the time `onRun` speaks, so the signal meets a program
        // that is ready to close in order.
        ASSERT_TRUE(run.waitForOutput("<run>"));
        run.sendSignal(signal);
        EXPECT_EQ(run.wait(), 0) << run.output();
        // No `onClose` here asks the program to exit, yet it must go on to terminate. The `true`
        // shows that the close arrives as an input event.
        EXPECT_EQ(said(run), "<run><close true><terminate>");
    }
}

TEST_F(ProgramTest, LostDisplayEndsTheProgramSoonAndSavesTheSettings)
{
    // The module writes its own key when it is unloaded, so the saved file shows whether modules
    // were still taken down in order after the display was lost.
    m_work.write("mod/mod.qvmod", "Module\n  name: mod\n  autoload: true\n"
                                  "  @onUnload: g_configs.getSettings():setValue('module', 'unloaded')\n");
    const TempDir user;
    // The program inherits DISPLAY, which names this server while it lives.
    VirtualDisplay display;
    // Copied into a string at once, because the pointer from `getenv` may not survive a later
    // change of the environment.
    const std::string displayName = std::getenv("DISPLAY");
    ProgramRun run(workDirWith(R"(
                       g_resources.setupUserWriteDir('test')
                       g_configs.loadSettings('/settings.qvml')
                       g_modules.discoverModules()
                       g_modules.autoLoadModules(9999)
                       function g_app.onFps() say('frames') g_app.onFps = nil end
                       function g_app.onTerminate()
                           say('terminate')
                           g_configs.getSettings():setValue('last', 'word')
                       end
                   )"),
                   {"--user-dir=" + user.path()});
    ASSERT_TRUE(run.waitForOutput("<frames>")) << run.output();

    display.killServer();
    // Taken once the server is gone, so that only the program's own ending is timed.
    const auto lost = std::chrono::steady_clock::now();
    const int status = run.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(10));
    // The X library's own status for a connection that broke.
    EXPECT_EQ(status, 1) << run.output();
    EXPECT_THAT(run.output(), HasSubstr("X connection to " + displayName + " broken"));
    EXPECT_EQ(said(run), "<frames><terminate>");
    EXPECT_EQ(user.read("settings.qvml"), "last: word\nmodule: unloaded\n");
}

TEST_F(ProgramTest, LostDisplayWhileTheScriptsHangEndsTheProgramSoonWithoutEnteringThem)
{
    VirtualDisplay display;
    ProgramRun run(workDirWith(R"(
        function g_app.onFps()
            say('frames')
            while true do end
        end
        function g_app.onTerminate() say('terminate') end
    )"));
    // The word is spoken just before the endless loop, so from here on the hook never returns.
    ASSERT_TRUE(run.waitForOutput("<frames>")) << run.output();

    display.killServer();
    const auto lost = std::chrono::steady_clock::now();
    EXPECT_EQ(run.wait(), 1) << run.output();
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(10));
    EXPECT_THAT(run.output(), HasSubstr("nothing could be saved"));
    // The logic thread is still inside the scripts, so no other thread may enter them.
    EXPECT_EQ(said(run), "<frames>");
}

// The script registers `abort` as an exit handler, so a normal exit would die of a signal instead
// of giving status 3. The file is never closed, and it is held by a global so that the collector
// does not close it either: its text reaches the disk only if the exit flushes it.
TEST_F(ProgramTest, OsExitFlushesAndEndsAtOnceWithoutExitHandlers)
{
    // The window's thread is still using what the handlers and destructors of a normal exit take down.
    ProgramRun run(workDirWith(R"(
        local ffi = require('ffi')
        ffi.cdef('int on_exit(void* handler, void* argument); void abort();')
        function g_app.onFps()
            ffi.C.on_exit(ffi.C.abort, nil)
            notes = io.open('notes', 'w')
            notes:write('buffered')
            os.exit(3)
        end
    )"));
    EXPECT_EQ(run.wait(), 3) << run.output();
    EXPECT_EQ(m_work.read("notes"), "buffered");
}

TEST_F(ProgramTest, RestartPassesTheSameArgumentsOnce)
{
    // This file tells the two runs apart: the first removes it and restarts, the second finds
    // nothing to remove and exits. Without it every run would restart again.
    m_work.write("first", "");
    ProgramRun run(workDirWith(R"(
        say(g_app.getStartupOptions())
        if not g_platform.removeFile('first') then
            function g_app.onTerminate() say('second ended') end
            g_app.exit()
        else
            function g_app.onRestart() say('restart') end
            g_app.restart()
        end
    )"),
                   {"a \"b\"", "c"});
    EXPECT_EQ(run.wait(), 0);
    ASSERT_TRUE(run.waitForOutput("<second ended>")) << run.output();
    // Both runs must report the same options, quotes included. Arguments added again at the
    // restart would make the second report longer than the first.
    EXPECT_EQ(said(run), "< a \"b\" c><restart>< a \"b\" c><second ended>");
}

TEST_F(ProgramTest, CrashLeavesAReportWithASymbolicTrace)
{
    ProgramRun run(workDirWith(R"(
        g_app.setName('Renamed')
        local ffi = require('ffi')
        ffi.cdef('int raise(int)')
        function g_app.onFps() ffi.C.raise(11) end
    )"));
    // Signal 11 is SIGSEGV, so the status is 139. The signal is raised inside a frame hook, on the
    // thread whose loop the trace must name.
    EXPECT_EQ(run.wait(), 128 + SIGSEGV);
    const std::string report = m_work.read("crashreport.log");
    EXPECT_THAT(report, ContainsRegex("app name: Renamed\n.*exception: Access violation"));
#ifndef __SANITIZE_THREAD__ // under which the report's trace stays empty
    EXPECT_THAT(report, ContainsRegex("korvu\\(Application::logicLoop"));
#endif
}

} // namespace
