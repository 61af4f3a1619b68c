#pragma once

#include "framework/app/application.h"
#include "framework/app/application_client.h"
#include "support/graphics/render_fixture.h"
#include "support/script/script_engine.h"
#include "support/util/files.h"

#include <functional>
#include <optional>

struct ApplicationOptions {
    /// A directory with an "init.lua". By default a temporary one, `RunningApplication::work`, with small atlases.
    std::string workDir;
    /// By default a program without a game.
    ApplicationClient* client = nullptr;
    std::vector<std::string> arguments;
    /// Puts files into the temporary work directory before start-up.
    std::function<void(const TempDir& work)> prepare;
};

/// The whole application inside the test's process, in a real window on the display that DISPLAY names. The loops
/// do not run: the test's thread takes their turns, so nothing races and `ManualClock` works.
class RunningApplication {
public:
    /// Starts up as the program does, runs "init.lua", shows the window and calls "onRun".
    explicit RunningApplication(const ApplicationOptions& options = {});
    /// Shuts down, unless the test has.
    ~RunningApplication();
    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;

    /// The polls of both loops, without drawing.
    void poll();
    /// Polls until the condition holds; false when it never does.
    bool pollUntil(const std::function<bool()>& condition);
    /// Polls, records every pool afresh and gives what the window would show.
    Shot drawFrame();
    void shutDown();

    ScriptEngine& lua() { return *m_lua; }

    TempDir work;
    /// The write directory, until a script chooses another; the preference directory lies below it too.
    TempDir written;

private:
    ApplicationClient m_noGame;
    std::optional<ScriptEngine> m_lua;
};
