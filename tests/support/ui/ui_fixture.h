#pragma once

#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/cast.h"
#include "support/core/log_capture.h"
#include "support/core/running_dispatchers.h"
#include "support/graphics/render_fixture.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"

/// The toolkit without a display: `g_ui` with a root of 400 x 300, scripts, files and a stopped clock. The default
/// font is "test", whose glyphs are solid boxes of 10 x 12. The mouse starts outside the window.
///
/// Scripts get the global `root`, and `settle()` and `load(text)`, which do what they do here.
class UiSession {
public:
    static constexpr Size screenSize{400, 300};

    UiSession();
    ~UiSession();
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    /// Builds a layout under the root, makes each widget with an id a script global of that name, and settles.
    /// The text may be indented as a whole. It counts as a file in "/", so paths in it start there.
    UIWidgetPtr load(std::string_view text);
    /// Throws when there is no such widget under the root.
    UIWidgetPtr find(std::string_view id) const;
    /// As "x y width height".
    std::string rectOf(std::string_view id) const { return stdext::to_string(find(id)->getRect()); }
    /// Runs one dispatcher turn, and with it all deferred work.
    void settle() { dispatchers.poll(); }
    /// Every rect under the root in tree order, after each layout has placed its children as it stands, and then
    /// again with every widget marked as moved, so that no placement can be skipped: "" when the second run moved
    /// nothing, else both lists.
    std::string movedByAFullPlacement();

    // Input takes the road of the window's events; each call ends with a turn.

    void moveMouse(Point position);
    void pressMouse(Fw::MouseButton button = Fw::MouseLeftButton);
    void releaseMouse(Fw::MouseButton button = Fw::MouseLeftButton);
    /// Lets a second pass first, so it is never the second half of a double click.
    void click(Point position, Fw::MouseButton button = Fw::MouseLeftButton);
    void turnWheel(Fw::MouseWheelDirection direction);
    /// Down, press and up, with the modifiers held meanwhile.
    void hitKey(Fw::Key key, int modifiers = Fw::NoModifier);
    void type(std::string_view text);

    ManualClock clock;
    MountedResources files;
    RunningDispatchers dispatchers;
    ScriptEngine lua;
    LogCapture log;
};

class UiTest : public testing::Test, public UiSession {};

/// Adds real OpenGL.
class UiRenderTest : public UiTest {
public:
    UiRenderTest() { log.clear(); }

    /// Settles, and shows a frame of the whole interface.
    Shot shot();

    RenderContext context{screenSize};
};
