#pragma once

#include "framework/core/app_state.h"
#include "framework/core/timer.h"
#include "framework/util/size.h"

#include <atomic>
#include <string>
#include <vector>

class ApplicationClient;
class LuaInterface;
struct InputEvent;

/// Brings the services up, runs the two loops and takes everything down again. The names, flags and switches that
/// other layers read are in `g_appState`.
///
/// The main thread owns the window and executes the draw pools; the logic thread runs everything else and records
/// them. Before and after `run` the main thread plays both parts.
class Application {
public:
    // The life cycle; main thread.

    /// Needs the file system with its work directory. `arguments` starts with the program's path.
    void init(const std::vector<std::string>& arguments, ApplicationClient& client);
    /// Returns once `exit` has been called and the logic loop has ended.
    void run();
    /// Calls "onTerminate" and shuts everything down, the client and the file system included.
    void terminate();
    /// Any thread: exit() has been called before `terminate` has finished, by a library as the X library does when
    /// its display is lost. The static destructors would wait for threads that nothing stops, or pull the globals
    /// from under them, so this stops the loops, saves what scripts and settings can still save without the window,
    /// and ends the process at once with `status`. After `terminate` it leaves the end to exit().
    void endOnExitCall(int status);
    /// Any thread: a later exit() waits here while an earlier one is ending the process through `endOnExitCall`.
    void holdLaterExitCall() const;

    // The steps that `run` is made of; tests take them one by one.

    /// Shows the window and calls "onRun".
    void start();
    /// Main thread: posted work, window events and animations.
    void mainPoll();
    /// Logic thread: clean-up, network, events, sound and particles.
    void poll();
    /// Logic thread: records the pools that want it and whose last frame has been taken.
    void recordFrame();
    /// Main thread: composes the pools in the back buffer, and takes the screenshots that wait for that.
    void drawFrame();

    // What scripts ask for; script thread.

    /// Calls "onExit", whose answer changes nothing, and stops the loops.
    void exit();
    /// Exits unless "onClose" returns true.
    void close();
    /// Starts the program again with the same arguments, and exits.
    void restart();
    /// Ignores a scale that is not a finite number above 0.
    void setHUDScale(float scale);
    float getHUDScale() const;
    bool isScaled() const { return getHUDScale() != 1.0F; }
    /// The client may overrule a `false`.
    void setLoadingAsyncTexture(bool enable);
    /// Saves the next frame as a PNG file; the default name is "screenshot.png".
    void doScreenshot(const std::string& file);
    void doMapScreenshot(const std::string& file);

private:
    void applyArguments(const std::vector<std::string>& arguments);
    void initScripts();
    void initWindow();
    void initGraphics();
    void deinit();

    void resize(const Size& size);
    void inputEvent(const InputEvent& event);

    void mainLoop();
    void logicLoop();
    void pollEvents();
    void collectUnusedResources();
    void takeScreenshots();
    /// What closing the window ends with, less everything that needs the window, the display or the graphics.
    void saveWithoutWindow();

    ApplicationClient* m_client = nullptr;
    std::vector<std::string> m_restartArguments;
    std::vector<std::string> m_waitingScreenshots; ///< Main thread.
    std::atomic<bool> m_terminating = false;
    std::atomic<bool> m_logicRunning = false;
    std::atomic<bool> m_endingOnExitCall = false;
    Timer m_clientTextureSweep{0};
    Timer m_textureSweep{0};
    Timer m_scriptCollection{0};
};

/// Creates the script table g_app.
void bindApplication(LuaInterface& lua);

extern Application g_app;
