/*
 * Sets up the global interface, fonts and window for a test, drives them, and clears them away
 * again. Input goes into the window's input object, whose events the callback from the constructor
 * passes to g_ui; a dispatcher turn then runs the work that this has put off. Layout text takes a
 * similar road: it is mounted as a file, displayed by g_ui, and its widgets become script globals
 * before the turn.
 */
#include "support/ui/ui_fixture.h"

#include "framework/graphics/text/font_manager.h"
#include "framework/script/lua_binder.h"
#include "framework/ui/layout/layout.h"
#include "framework/util/strings.h"
#include "framework/window/platform_window.h"
#include "support/graphics/test_font.h"

namespace {

/// Takes the indentation of the first line that has text off all lines.
std::string unindent(std::string_view text)
{
    std::string result;
    size_t indentation = std::string_view::npos;
    for (const std::string_view line : stdext::split_all(text, '\n')) {
        if (stdext::trimmed(line).empty())
            continue;
        // A less indented later line lowers the cut for itself and the lines after it, so that no
        // text is cut off. Lines with 8, 12 and 4 spaces keep 0, 4 and 0.
        indentation = std::min(indentation, line.find_first_not_of(' '));
        result.append(line.substr(indentation)).append("\n");
    }
    return result;
}

} // namespace

UiSession::UiSession()
{
    const BitmapFontPtr font = makeTestFont("test");
    g_fonts.addFont(font);
    g_fonts.setDefaultFont(font);
    g_fonts.setDefaultWidgetFont(font);

    // A test that scales the interface must not leave the next one scaled.
    g_window.setDisplayDensity(1.0F);
    g_ui.init();
    g_ui.getRootWidget()->setSize(screenSize);
    g_window.setOnInputEvent([](const InputEvent& event) { g_ui.inputEvent(event); });
    // Comes after the callback is set, so that the event reaches g_ui. It also brings the first
    // turn for the new root.
    moveMouse({-1000, -1000});

    lua.set("root", g_ui.getRootWidget());
    g_lua.bindGlobals().function("settle", [this] { settle(); }).function("load", [this](const std::string& text) {
        return load(text);
    });
}

UiSession::~UiSession()
{
    // Input is cut off before g_ui ends, as the callback would still pass events to it.
    g_window.setOnInputEvent({});
    g_window.setDisplayDensity(1.0F);
    g_ui.terminate();
    g_fonts.clearFonts();
}

UIWidgetPtr UiSession::load(std::string_view text)
{
    files.add("layout.qvui", unindent(text));
    UIWidgetPtr loaded = g_ui.displayUI("/layout");
    if (loaded) {
        UIWidgetList widgets = loaded->recursiveGetChildren();
        widgets.push_back(loaded);
        for (const UIWidgetPtr& widget : widgets) {
            // The test is on the prefix alone, so an id such as "widgetBar" gets no global either.
            if (!widget->getId().starts_with("widget"))
                lua.set(widget->getId(), widget);
        }
    }
    // Runs for a failed load too, which then returns the null pointer.
    settle();
    return loaded;
}

std::string UiSession::movedByAFullPlacement()
{
    const auto placeAll = [this] {
        UIWidgetList widgets = g_ui.getRootWidget()->recursiveGetChildren();
        widgets.insert(widgets.begin(), g_ui.getRootWidget());
        for (const UIWidgetPtr& widget : widgets) {
            if (const UILayoutPtr layout = widget->getLayout())
                layout->update();
        }
        // The rects are read after a turn, so that placements which the layouts have put off are
        // included.
        settle();
        std::string rects;
        for (const UIWidgetPtr& widget : widgets)
            rects += widget->getId() + " " + stdext::to_string(widget->getRect()) + ", ";
        return std::pair(widgets, rects);
    };
    settle();
    const auto [widgets, placed] = placeAll();
    // Between the two runs, so that the first may still skip what it holds for unchanged and the
    // second may not. Comparing them shows a placement that was skipped wrongly.
    for (const UIWidgetPtr& widget : widgets)
        widget->notePlacementChange();
    const std::string placedAgain = placeAll().second;
    return placed == placedAgain ? "" : placed + "\nand with nothing skipped\n" + placedAgain;
}

UIWidgetPtr UiSession::find(std::string_view id) const
{
    UIWidgetPtr widget = g_ui.getRootWidget()->recursiveGetChildById(id);
    if (!widget)
        throw stdext::exception("there is no widget '{}'", id);
    return widget;
}

void UiSession::moveMouse(Point position)
{
    g_window.getInput().processMouseMove(position);
    settle();
}

void UiSession::pressMouse(Fw::MouseButton button)
{
    g_window.getInput().processMousePress(button);
    settle();
}

void UiSession::releaseMouse(Fw::MouseButton button)
{
    g_window.getInput().processMouseRelease(button);
    settle();
}

void UiSession::click(Point position, Fw::MouseButton button)
{
    clock.advance(1000);
    moveMouse(position);
    pressMouse(button);
    releaseMouse(button);
}

void UiSession::turnWheel(Fw::MouseWheelDirection direction)
{
    g_window.getInput().processMouseWheel(direction);
    settle();
}

void UiSession::hitKey(Fw::Key key, int modifiers)
{
    WindowInput& input = g_window.getInput();
    input.setKeyboardModifiers(modifiers);
    input.processKeyDown(key);
    input.processKeyUp(key);
    // Leaves no modifier held, whatever was set before the call.
    input.setKeyboardModifiers(Fw::NoModifier);
    settle();
}

void UiSession::type(std::string_view text)
{
    // Goes byte by byte, so a character of two bytes in UTF-8 makes two calls. The cast keeps 0xE9
    // at 233, where a signed char would give -23.
    for (const char byte : text)
        g_window.getInput().processText(static_cast<uint8_t>(byte));
    settle();
}

Shot UiRenderTest::shot()
{
    // Pending work comes first, so that the frame shows its results.
    settle();
    UIWidget::repaint();
    g_ui.render();
    return context.present();
}
