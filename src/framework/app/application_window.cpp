/*
 * Connects the window with the interface and takes screenshots. Callbacks installed by initWindow
 * bring sizes and input to the widgets, through g_dispatcher while the loops run and directly
 * otherwise. What touches the draw pools or reads pixels goes the other way, through
 * g_mainThreadDispatcher.
 */
#include "framework/app/application.h"

#include "framework/app/input_event_scope.h"
#include "framework/core/event_dispatcher.h"
#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/graphics/gl/screenshot.h"
#include "framework/graphics/graphics.h"
#include "framework/ui/ui_manager.h"
#include "framework/ui/widget.h"
#include "framework/util/color.h"
#include "framework/window/platform_window.h"

#include <cmath>

namespace {

/// The window reports on the main thread, which may touch widgets and scripts only while the loops do not run.
void onScriptThread(EventCallback work)
{
    if (g_appState.isRunning())
        g_dispatcher.addEvent(std::move(work));
    else
        work();
}

} // namespace

void Application::initWindow()
{
    g_window.init();
    g_window.hide();
    g_window.setTitleBarColor(Color::black);

    g_window.setOnResize([this](const Size& size) { onScriptThread([this, size] { resize(size); }); });
    g_window.setOnInputEvent([this](const InputEvent& event) { onScriptThread([this, event] { inputEvent(event); }); });
    // Unlike the two callbacks above, closing is queued even when no loop runs, so close is never
    // entered from inside the window's callback.
    g_window.setOnClose([this] { g_dispatcher.addEvent([this] { close(); }); });
}

void Application::resize(const Size& size)
{
    // At a scale of 2, a window of 800 by 600 gives the widgets 400 by 300, while the viewport
    // keeps the full size.
    const Size scaled = size / getHUDScale();
    g_graphics.setViewportSize(size);
    if (const UIWidgetPtr& root = g_ui.getRootWidget()) {
        const InputEventScope scope;
        root->setSize(scaled);
    }
    g_mainThreadDispatcher.addEvent([scaled] {
        if (DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND))
            foreground->resize(scaled);
    });
}

void Application::inputEvent(const InputEvent& event)
{
    const InputEventScope scope;
    g_ui.inputEvent(event);
}

void Application::setHUDScale(float scale)
{
    // The scale becomes a divisor in resize, so zero, negative, infinite and NaN values leave the
    // old one in place.
    if (!std::isfinite(scale) || scale <= 0)
        return;
    g_window.setDisplayDensity(scale);
    // The window keeps its size, but the widgets' share of it has changed.
    resize(g_graphics.getViewportSize());
}

float Application::getHUDScale() const
{
    return g_window.getDisplayDensity();
}

void Application::doScreenshot(const std::string& file)
{
    g_mainThreadDispatcher.addEvent([this, file = file.empty() ? "screenshot.png" : file] {
        // A swap leaves the back buffer undefined, so the pixels are read when the next frame is in it.
        m_waitingScreenshots.push_back(file);
        if (!g_window.isOnScreen())
            drawFrame();
    });
}

void Application::takeScreenshots()
{
    // The list is emptied before the first save, so each request is served once.
    for (std::string& file : std::exchange(m_waitingScreenshots, {})) {
        saveScreenshot(readPixels(Rect({0, 0}, g_graphics.getViewportSize())), std::move(file),
                       "Can't do screenshot: ");
    }
}
