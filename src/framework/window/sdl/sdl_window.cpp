#include "framework/window/sdl/sdl_window.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/encoding.h"
#include "framework/window/sdl/sdl_surface.h"
#include "framework/window/sdl/window_manager.h"

#include <SDL.h>

#include <future>

namespace {

SDLWindow sdlWindow;

constexpr std::chrono::seconds clipboardTimeout(1);
/// Longer than any window manager takes, short enough that a refusal is soon believed.
constexpr int64_t maximizeTimeoutMillis = 1000;

constexpr std::pair<const char*, const char*> hints[] = {
    {SDL_HINT_NO_SIGNAL_HANDLERS, "1"},
    // Without a display SDL would fall back to a window that nobody can see.
    {SDL_HINT_VIDEODRIVER, "x11,wayland"},
    {SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"},
    {SDL_HINT_MOUSE_AUTO_CAPTURE, "1"},
    {SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1"},
    // The window is one of many on the desktop, however long it stays open.
    {SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"},
    {SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0"},
};

constexpr std::pair<SDL_GLattr, int> pixelFormat[] = {
    {SDL_GL_RED_SIZE, 8},   {SDL_GL_GREEN_SIZE, 8},   {SDL_GL_BLUE_SIZE, 8},    {SDL_GL_ALPHA_SIZE, 8},
    {SDL_GL_DEPTH_SIZE, 0}, {SDL_GL_STENCIL_SIZE, 0}, {SDL_GL_DOUBLEBUFFER, 1},
};

[[noreturn]] void fail(std::string_view message)
{
    g_logger.error("SDL: {}", SDL_GetError());
    g_logger.fatal(message);
}

bool isSet(const char* variable)
{
    const char* value = SDL_getenv(variable);
    return value && *value;
}

/// False when no window manager runs, and for some that draw no frames.
bool hasFrame(SDL_Window* window)
{
    int top = 0;
    SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr);
    return top > 0;
}

ImagePtr tryLoadImage(const std::string& path)
{
    try {
        return Image::load(path);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

PlatformWindow& g_window = sdlWindow;

void SDLWindow::init()
{
    for (const auto& [name, value] : hints)
        SDL_SetHint(name, value);
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", std::string(Platform::windowClassName).c_str(), 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        fail("Unable to create window");

    readDisplaySize();
    m_position = (getDisplaySize() - getSize()).toPoint() / 2;
    updateUnmaximizedGeometry();
    createWindow();
    createContext();
    applyMinimumSize();
    SDL_StartTextInput();
}

void SDLWindow::createWindow()
{
    for (const auto& [attribute, value] : pixelFormat)
        SDL_GL_SetAttribute(attribute, value);
    m_window = SDL_CreateWindow("", getX(), getY(), getWidth(), getHeight(),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window)
        fail("Unable to create window");
}

void SDLWindow::createContext()
{
    // Asking for no profile gives a compatibility context, also from drivers that know no profiles.
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        fail("Unable to create GL context");
    SDL_GL_SetSwapInterval(m_verticalSync ? 1 : 0);
}

void SDLWindow::terminate()
{
    m_cursors.clear();
    m_requestedCursorId = -1;
    if (!isUsable())
        return;

    if (SDL_GL_MakeCurrent(m_window, nullptr) != 0)
        g_logger.error("Release of dc and rc failed.");
    SDL_GL_DeleteContext(std::exchange(m_context, nullptr));
    SDL_DestroyWindow(std::exchange(m_window, nullptr));
    SDL_Quit();
    m_hidden = true;
    m_visible = false;
    m_focused = false;
    m_windowedRect.reset();
    m_maximizeAskedUntil.reset();
    m_appliedMinimumSize = {};
}

void SDLWindow::postToWindow(std::function<void()> work)
{
    g_mainThreadDispatcher.addEvent([this, work = std::move(work)] {
        if (isUsable())
            work();
    });
}

void SDLWindow::move(const Point& position)
{
    // X11 has 16 bits for a coordinate, and SDL gives some large values special meanings.
    const Point reachable(stdext::saturate_cast<int16_t>(position.x), stdext::saturate_cast<int16_t>(position.y));
    postToWindow([this, reachable] {
        SDL_SetWindowPosition(m_window, reachable.x, reachable.y);
        if (m_hidden)
            m_position = reachable;
        endOwnMaximize();
        readGeometry();
    });
}

void SDLWindow::resize(const Size& size)
{
    postToWindow([this, size] {
        if (size.expandedTo(m_minimumSize) != size)
            return;
        const Size possible = size.expandedTo(smallestSize).boundedTo(largestSize);
        SDL_SetWindowSize(m_window, possible.width(), possible.height());
        endOwnMaximize();
        readGeometry();
    });
}

void SDLWindow::show()
{
    postToWindow([this] {
        const bool maximized = m_maximized;
        SDL_ShowWindow(m_window);
        SDL_PumpEvents(); // for SDL to learn of the frame
        // A window manager puts the corner of its new frame where the client area was to be, so a position that
        // the scripts save and restore would creep with every start.
        if (m_hidden.exchange(false) && hasFrame(m_window))
            SDL_SetWindowPosition(m_window, getX(), getY());
        if (maximized)
            applyMaximize();
        else if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
            SDL_RestoreWindow(m_window);
        applyFullscreen();
        onShownAs(maximized);
    });
}

void SDLWindow::hide()
{
    postToWindow([this] {
        m_hidden = true;
        SDL_HideWindow(m_window);
    });
}

void SDLWindow::maximize()
{
    postToWindow([this] {
        updateUnmaximizedGeometry();
        m_maximized = true;
        // A hidden window is maximized when it is shown, a fullscreen one when it leaves fullscreen.
        if (m_hidden || m_windowedRect)
            return;
        applyMaximize();
        onShownAs(true);
    });
}

void SDLWindow::applyMaximize()
{
    if (hasWindowManager(m_window)) {
        // Asking again for what the manager has done already changes nothing, and reports nothing to wait for.
        if (!isMaximizedByWindowManager(m_window))
            m_maximizeAskedUntil = g_clock.realMillis() + maximizeTimeoutMillis;
        SDL_MaximizeWindow(m_window);
    } else {
        place(Rect(Point(), getDisplaySize()));
    }
}

void SDLWindow::checkMaximizeAsked()
{
    const bool done = isMaximizedByWindowManager(m_window);
    if (!done && g_clock.realMillis() < *m_maximizeAskedUntil)
        return;
    m_maximizeAskedUntil.reset();
    // A fullscreen window is maximized again when it leaves fullscreen, and a hidden one when it is shown: no
    // manager maximizes a window that is not mapped.
    if (!m_windowedRect && !m_hidden)
        m_maximized = done;
}

void SDLWindow::endOwnMaximize()
{
    // A window manager keeps a maximized window where it is; without one the window has just left that place.
    // A hidden window only changes the place that it leaves when it is shown maximized.
    if (m_maximized && !m_hidden && !m_windowedRect && !hasWindowManager(m_window))
        m_maximized = false;
}

void SDLWindow::swapBuffers()
{
    if (isUsable())
        SDL_GL_SwapWindow(m_window);
}

void SDLWindow::readDisplaySize()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0)
        m_displaySize = Size(bounds.w, bounds.h);
}

void SDLWindow::readGeometry(bool forceResize)
{
    // While a managed window is unmapped, what is reported is the corner of the frame that it had.
    if (!m_hidden) {
        Point position;
        SDL_GetWindowPosition(m_window, &position.x, &position.y);
        m_position = position;
    }

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    updateSize({width, height}, forceResize);
    applyMinimumSize();
}

void SDLWindow::place(const Rect& clientRect)
{
    SDL_SetWindowSize(m_window, clientRect.width(), clientRect.height());
    SDL_SetWindowPosition(m_window, clientRect.x(), clientRect.y());
}

void SDLWindow::setMinimumSize(const Size& size)
{
    g_mainThreadDispatcher.addEvent([this, size] {
        m_minimumSize = size;
        if (isUsable())
            applyMinimumSize();
    });
}

void SDLWindow::applyMinimumSize()
{
    // SDL would enlarge a window that is below the minimum, so the limit only rises as the window grows.
    const Size limit = getMinimumSize().boundedTo(getSize()).expandedTo(smallestSize);
    if (std::exchange(m_appliedMinimumSize, limit) != limit)
        SDL_SetWindowMinimumSize(m_window, limit.width(), limit.height());
}

void SDLWindow::setFullscreen(bool fullscreen)
{
    if (m_fullscreen.exchange(fullscreen) == fullscreen)
        return;
    postToWindow([this] {
        // A hidden window catches up when it is shown.
        if (m_hidden)
            return;
        applyFullscreen();
        // Until a window manager has maximized the window as asked, SDL gives the size from before fullscreen,
        // which the window does not take again; the manager reports the size that it gives.
        if (!m_maximizeAskedUntil)
            readGeometry();
    });
}

void SDLWindow::applyFullscreen()
{
    if (m_fullscreen == m_windowedRect.has_value())
        return;
    if (m_windowedRect) {
        SDL_SetWindowFullscreen(m_window, 0);
        if (m_maximized)
            applyMaximize();
        else
            place(*m_windowedRect);
        m_windowedRect.reset();
        return;
    }

    // The maximized flag stays as it is until the window leaves fullscreen, since a window manager takes the
    // window out of its maximized state on the way in.
    m_windowedRect = Rect(getPosition(), getSize());
    // SDL leaves the change of size to a window manager, and there may be none.
    if (!hasFrame(m_window))
        place(Rect(Point(), getDisplaySize()));
    SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SDLWindow::setVerticalSync(bool enable)
{
    m_verticalSync = enable;
    postToWindow([enable] { SDL_GL_SetSwapInterval(enable ? 1 : 0); });
}

void SDLWindow::setTitle(std::string_view title)
{
    postToWindow([this, text = stdext::latin1_to_utf8(title)] { SDL_SetWindowTitle(m_window, text.c_str()); });
}

void SDLWindow::setIcon(const std::string& file)
{
    // Resolved now, since a relative name counts from the calling script.
    postToWindow([this, file, path = g_resources.resolvePath(file)] {
        const ImagePtr image = tryLoadImage(path);
        if (image)
            SDL_SetWindowIcon(m_window, borrowAsSurface(*image).get());
        else
            g_logger.traceError("unable to load icon file {}", file);
    });
}

void SDLWindow::setClipboardText(std::string_view text)
{
    postToWindow([utf8 = stdext::latin1_to_utf8(text)] { SDL_SetClipboardText(utf8.c_str()); });
}

std::string SDLWindow::getClipboardText()
{
    if (isMainThread())
        return readClipboard();

    const auto answer = std::make_shared<std::promise<std::string>>();
    auto text = answer->get_future();
    g_mainThreadDispatcher.addEvent([this, answer] { answer->set_value(readClipboard()); });
    return text.wait_for(clipboardTimeout) == std::future_status::ready ? text.get() : "";
}

std::string SDLWindow::readClipboard() const
{
    if (!isUsable())
        return "";
    const stdext::unique_handle<char, SDL_free> utf8(SDL_GetClipboardText());
    return utf8 ? stdext::utf8_to_latin1(utf8.get()) : "";
}

void SDLWindow::displayError(std::string_view caption, std::string_view message)
{
    // A box that nobody can close would keep the process from ending.
    if (m_abandoned || SDL_getenv("CI") || !(isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")))
        return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, std::string(caption).c_str(),
                             stdext::latin1_to_utf8(message).c_str(), isMainThread() ? m_window : nullptr);
}

void SDLWindow::showMouse()
{
    postToWindow([] { SDL_ShowCursor(SDL_ENABLE); });
}

void SDLWindow::hideMouse()
{
    // So that setting the present cursor again is not taken for a repeat, and shows it.
    m_requestedCursorId = -1;
    postToWindow([] { SDL_ShowCursor(SDL_DISABLE); });
}

int SDLWindow::createMouseCursor(const ImagePtr& image, const Point& hotSpot)
{
    return m_cursors.add(image, hotSpot);
}

void SDLWindow::setMouseCursor(int cursorId)
{
    if (m_requestedCursorId.exchange(cursorId) != cursorId)
        postToWindow([this, cursorId] { m_cursors.show(cursorId); });
}

void SDLWindow::restoreMouseCursor()
{
    m_requestedCursorId = -1;
    postToWindow([this] { m_cursors.restore(); });
}

void SDLWindow::setSystemCursor(const std::string& name)
{
    m_requestedCursorId = -1;
    postToWindow([this, name] { m_cursors.showSystem(name); });
}
