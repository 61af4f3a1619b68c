/*
 * Checks at a HUD scale of 2 that the root widget is half the window's size, that a widget
 * anchored to its corner is drawn there and that a mouse press reaches it.
 */
#include "framework/window/platform_window.h"
#include "support/app/running_application.h"

#include <fmt/core.h>

namespace {

TEST(InterfaceTest, TheRootFollowsTheWindowAndGetsItsInputAndIsDrawn)
{
    RunningApplication app;
    app.lua().run(R"(
        root = g_ui.getRootWidget()
        corner = g_ui.createWidget('UIWidget', root)
        corner:mergeStyle({size = '10 10', background = '#ff0000',
                           ['anchors.right'] = 'parent.right', ['anchors.bottom'] = 'parent.bottom'})
        corner.onMousePress = function() duringInput = g_app.isOnInputEvent() end
        g_app.setHUDScale(2))");
    const Size window = g_window.getSize();
    EXPECT_EQ(app.lua().eval("root:getWidth(), root:getHeight()"),
              fmt::format("{}, {}", window.width() / 2, window.height() / 2));

    // Scaled, the widget covers the last 20 pixels each way: 15 from the corner is inside, 25 is
    // not.
    const Point inCorner = window.toPoint().translated(-15, -15);
    const Shot frame = app.drawFrame();
    EXPECT_EQ(frame.at(inCorner), Color::red);
    EXPECT_EQ(frame.at(inCorner.translated(-10, 0)), Color::black);

    // Input is given in interface units, hence the halved point.
    g_window.getInput().processMouseMove(inCorner / 2);
    g_window.getInput().processMousePress(Fw::MouseLeftButton);
    EXPECT_EQ(app.lua().eval("duringInput"), "true");
}

} // namespace
