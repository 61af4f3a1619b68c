/*
 * Checks the mouse cursors by asking the X server which image it shows. The fixture writes small
 * pictures that differ in their amount of blue, loads them through a cursor file into g_mouse, and
 * reads the shown cursor back over a connection of its own. The tests then push, pop, hide and
 * animate cursors through g_mouse and g_window and compare the descriptions that shown() returns.
 */
#include "framework/util/handle.h"
#include "framework/window/mouse.h"
#include "support/core/log_capture.h"
#include "support/graphics/image_files.h"
#include "support/resources/mounted_resources.h"
#include "support/script/script_engine.h"
#include "support/window/window_fixture.h"

#include <X11/extensions/Xfixes.h>

#include <numeric>

namespace {

using Texts = std::vector<std::string>;

/// A picture of 4 x 4 pixels whose colour is one number, the amount of blue.
ApngFrame frameOf(int blue, int centiseconds = 10)
{
    // Full alpha keeps the blue unchanged in the server's image, where it is the lowest byte of a
    // pixel.
    const std::string pixel = bytesOf({0, 0, blue, 255});
    // The delay is a fraction of a second, so 10 over 100 lasts 100 ms.
    return {Texts(4, pixel + pixel + pixel + pixel), 0, 0, centiseconds, 100};
}

class Cursors : public WindowFixture {
protected:
    void SetUp() override
    {
        for (int blue = 1; blue <= 3; ++blue)
            files.add(fmt::format("/cursors/{}.png", blue), makeApng(4, 4, {frameOf(blue)}));
        // This file exists but holds no picture, unlike "missing" below, which is never added. The
        // two fail differently.
        files.add("/cursors/broken.png", "no image");
        showWindow();
        // The server shows the cursor of whatever lies under the pointer, so the pointer is placed
        // before the arrow is recorded for later comparison.
        send("mousemove 600 500");
        arrow = shown();
    }

    // g_mouse is global and would carry its cursors into the next test. This runs while the
    // members and the base fixture still exist.
    ~Cursors() override { g_mouse.terminate(); }

    /// What the X server shows: "blue 2 at 1 3" for one of ours, "nothing", or a fingerprint of any other.
    std::string shown() const
    {
        const stdext::unique_handle<XFixesCursorImage, XFree> cursor(XFixesGetCursorImage(server.get()));
        // The sum is 0 when each pixel is fully transparent, which is how a hidden cursor looks.
        // Any other sum serves as the fingerprint of a system cursor.
        const auto sum =
            std::accumulate(cursor->pixels, cursor->pixels + ptrdiff_t{cursor->width} * cursor->height, 0UL);
        if (sum == 0)
            return "nothing";
        // The width of 4 tells the test pictures from other cursors.
        if (cursor->width == 4)
            return fmt::format("blue {} at {} {}", cursor->pixels[0] & 0xFF, cursor->xhot, cursor->yhot);
        return fmt::format("other {}", sum);
    }

    testing::AssertionResult shows(const std::string& expected)
    {
        // A round trip of the window's own connection, so that a cursor that should not change has had its chance.
        send("sleep 0");
        if (pollUntil([&] { return shown() == expected; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "shows " << shown();
    }

    // Each call writes the same file anew. The entries must come indented, as entry() makes them,
    // to lie beneath the "Cursors" line.
    void load(const std::string& entries)
    {
        files.add("/cursors/set.qvml", "Cursors\n" + entries);
        g_mouse.loadCursors("/cursors/set");
    }

    static std::string entry(const std::string& name, const std::string& image, const std::string& hotSpot = "0 0")
    {
        return fmt::format("  {}\n    image: {}\n    hot-spot: {}\n", name, image, hotSpot);
    }

    stdext::unique_handle<Display, XCloseDisplay> server{XOpenDisplay(nullptr)};
    MountedResources files;
    LogCapture log;
    std::string arrow;
};

TEST_F(Cursors, FileSetsItsDefaultCursorAndSkipsBrokenOnes)
{
    // The hot spot 1 99 is held inside the picture, whose last row is 3. The broken entry takes up
    // no id, so "default" gets 1 right after "a".
    load(entry("a", "1") + entry("bad", "broken") + entry("default", "/cursors/2", "1 99"));
    EXPECT_TRUE(shows("blue 2 at 1 3"));
    EXPECT_EQ(g_mouse.getCursorId("bad"), -1);
    EXPECT_EQ(g_mouse.getCursorId("default"), 1);
    EXPECT_TRUE(log.contains("unable to load cursor image file /cursors/broken"));
    EXPECT_TRUE(log.contains("Unable to load cursor bad"));
    // A default cursor set by the file does not count as a change.
    EXPECT_FALSE(g_mouse.isCursorChanged());
}

TEST_F(Cursors, UnreadableImageEndsTheLoading)
{
    // A missing image stops the file at that entry: "default" keeps its id 0 but is never shown,
    // and "later" is not reached.
    load(entry("default", "1") + entry("gone", "missing") + entry("later", "2"));
    EXPECT_TRUE(log.contains("Unable to load cursors file: "));
    EXPECT_EQ(g_mouse.getCursorId("default"), 0);
    EXPECT_EQ(g_mouse.getCursorId("later"), -1);
    EXPECT_TRUE(shows(arrow));
}

TEST_F(Cursors, PoppingUncoversTheCursorBelow)
{
    load(entry("a", "1") + entry("b", "2") + entry("c", "3"));
    ScriptEngine lua;
    // The steps build on each other. After a, b, a, popping "c" does nothing, as it is known but
    // not pushed. The first pop of "a" removes the top one, the second the one below "b", so "b"
    // stays visible. An unknown name removes the top. The last step makes a default, which then
    // shows instead of the arrow once the stack is empty, with its hot spot -1 raised to 0.
    const std::pair<std::string, std::string> steps[] = {
        {"assert(not g_mouse.pushCursor('unknown')) g_mouse.popCursor('')", arrow},
        {"g_mouse.pushCursor('a') g_mouse.pushCursor('b') g_mouse.pushCursor('a')", "blue 1 at 0 0"},
        {"g_mouse.popCursor('c')", "blue 1 at 0 0"},
        {"g_mouse.popCursor('a')", "blue 2 at 0 0"},
        {"g_mouse.popCursor('a')", "blue 2 at 0 0"},
        {"g_mouse.popCursor('unknown') assert(not g_mouse.isCursorChanged())", arrow},
        {"g_mouse.pushCursor('b')", "blue 2 at 0 0"},
        {"g_mouse.addCursor('default', '/cursors/3', {x = 2, y = -1}) g_mouse.popCursor()", "blue 3 at 2 0"},
    };
    for (const auto& [code, expected] : steps) {
        lua.run(code);
        EXPECT_TRUE(shows(expected)) << code;
    }
}

TEST_F(Cursors, HidingWorksHoweverOftenTheCursorChanged)
{
    load(entry("a", "1") + entry("b", "2"));
    for (const int id : {0, 1, 0, 1})
        g_window.setMouseCursor(id);
    g_window.hideMouse();
    EXPECT_TRUE(shows("nothing"));
    // Hiding is not counted: one showMouse undoes two calls.
    g_window.hideMouse();
    g_window.showMouse();
    EXPECT_TRUE(shows("blue 2 at 0 0"));
    g_window.hideMouse();
    // Setting a cursor, even the same one, ends the hiding.
    g_window.setMouseCursor(1);
    EXPECT_TRUE(shows("blue 2 at 0 0"));
}

TEST_F(Cursors, AnimationRunsUntilTheArrowIsRestored)
{
    files.add("/cursors/busy.png", makeApng(4, 4, {frameOf(1, 10), frameOf(2, 20)}));
    load(entry("default", "busy"));
    // The frames last 100 and 200 ms. The steps reach 99, 100, 299 and 300 ms, one just before and
    // one right at each change, and the last is back at the first frame.
    for (const auto& [milliseconds, blue] : {std::pair{99, 1}, {1, 2}, {199, 2}, {1, 1}}) {
        clock.advance(milliseconds);
        EXPECT_TRUE(shows(fmt::format("blue {} at 0 0", blue)));
    }
    g_window.restoreMouseCursor();
    // This is long enough for several frames, so an animation still running would replace the
    // arrow.
    clock.advance(1000);
    EXPECT_TRUE(shows(arrow));
}

TEST_F(Cursors, SystemCursorNamesAreExact)
{
    const auto named = [this](const std::string& name) {
        g_window.setSystemCursor(name);
        send("sleep 0");
        return shown();
    };
    EXPECT_EQ(named("pointer"), named("hand"));
    EXPECT_NE(named("pointer"), named("arrow"));
    EXPECT_NE(named("text"), named("arrow"));
    // A name in the wrong case falls back to the arrow.
    EXPECT_EQ(named("Pointer"), named("arrow"));
}

} // namespace
