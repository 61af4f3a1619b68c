#include "framework/window/sdl/sdl_window.h"

#include "framework/core/clock.h"
#include "framework/core/event_dispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/thread_roles.h"
#include "framework/platform/platform.h"
#include "framework/resources/resource_manager.h"
#include "framework/util/encoding.h"
#include "framework/window/sdl/screen.h"
#include "framework/window/sdl/sdl_surface.h"
#include "framework/window/sdl/window_manager.h"
#include "framework/window/sdl/x11_clipboard.h"

#include <SDL.h>

#include <future>

namespace {

SDLWindow sdlWindow;

constexpr std::chrono::seconds clipboardTimeout(1);
constexpr std::chrono::milliseconds clipboardTimeoutMargin(100);
/// Longer than any window manager takes, short enough that a refusal is soon believed.
constexpr int64_t maximizeTimeoutMillis = 1000;
/// A manager that keeps the window elsewhere is not asked for ever.
constexpr int placeTries = 2;
/// How long a window that has been seen in the place asked for is still put back there when a window manager moves it.
constexpr int64_t placeWatchMillis = 1000;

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

/// The left and top of the frame by which SDL places the window, as it last learnt them.
Point sdlFrameOffset(SDL_Window* window)
{
    Point offset;
    SDL_GetWindowBordersSize(window, &offset.y, &offset.x, nullptr, nullptr);
    return offset;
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
    // SDL tells of a change only when it differs from what it takes for done once asked.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // Nothing takes a drop, so the window offers no place for one, and SDL keeps no dropped name for us to free.
    for (const SDL_EventType type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
        SDL_EventState(type, SDL_DISABLE);
    tolerateVanishedWindows();

    readDisplaySize();
    m_position = (getDisplaySize() - getSize()).toPoint() / 2;
    updateUnmaximizedGeometry();
    createWindow();
    watchScreen(m_window);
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
    if (isUsable()) {
        if (SDL_GL_MakeCurrent(m_window, nullptr) != 0)
            g_logger.error("Release of dc and rc failed.");
        SDL_GL_DeleteContext(std::exchange(m_context, nullptr));
        SDL_DestroyWindow(std::exchange(m_window, nullptr));
        SDL_Quit();
    }
    // Everything else described the window that is gone, or was asked of it: a window made by the next `init` starts
    // as the first did, hidden, centred at the first size, with no listener and nothing held.
    resetState();
    m_windowedRect.reset();
    m_maximizeAsked.reset();
    m_placeAsked.reset();
    m_minimized = false;
    m_deferredWindowedRect.reset();
    m_stateMayHaveChanged = false;
    m_appliedMinimumSize = {};
    m_heldKeys.fill(Fw::KeyNone);
    m_keypadKeyDown = false;
    m_rightAltIsAltGr = false;
    m_displaySize = Size();
    m_requestedCursorId = -1;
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
        if (m_windowedRect) {
            // It goes there when it leaves fullscreen.
            m_windowedRect = Rect(reachable, m_windowedRect->size());
            endMaximizedForPlacement();
            return;
        }
        endMaximizedForPlacement();
        // A fullscreen that waits leaves for where a script puts the window meanwhile.
        if (m_deferredWindowedRect)
            m_deferredWindowedRect->moveTo(reachable);
        m_placeAsked.reset();
        if (m_hidden)
            m_position = reachable;
        else if (hasWindowManager(m_window))
            m_placeAsked = PlaceAsked{reachable, sdlFrameOffset(m_window), placeTries};
        SDL_SetWindowPosition(m_window, reachable.x, reachable.y);
        readState();
    });
}

void SDLWindow::resize(const Size& size)
{
    postToWindow([this, size] {
        if (size.expandedTo(m_minimumSize) != size)
            return;
        const Size possible = size.expandedTo(smallestSize).boundedTo(largestSize);
        if (m_windowedRect) {
            m_windowedRect = Rect(m_windowedRect->topLeft(), possible);
            endMaximizedForPlacement();
            return;
        }
        endMaximizedForPlacement();
        if (m_deferredWindowedRect)
            m_deferredWindowedRect->setSize(possible);
        SDL_SetWindowSize(m_window, possible.width(), possible.height());
        if (m_hidden) {
            // Nobody reports the size of a window that is not shown.
            updateSize(possible, false);
            applyMinimumSize();
        }
        readState();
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
        const WindowSystemState real = readWindowSystemState(m_window);
        if (real.minimized)
            unminimize(m_window);
        // A manager may give a window the maximized state that it had when it was hidden. A fullscreen one takes
        // its own when it leaves fullscreen.
        if (!m_fullscreen && (maximized || real.maximized))
            askMaximized(maximized);
        applyFullscreen();
        onShownAs(maximized);
    });
}

void SDLWindow::hide()
{
    postToWindow([this] {
        m_hidden = true;
        // Whatever the manager does now, a hidden window is maximized or not, and placed, as it is shown.
        m_maximizeAsked.reset();
        m_placeAsked.reset();
        if (readWindowSystemState(m_window).minimized)
            withdrawMinimized(m_window);
        else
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
        if (readWindowSystemState(m_window).minimized)
            unminimize(m_window);
        askMaximized(true);
        onShownAs(true);
    });
}

void SDLWindow::askMaximized(bool maximized, const Rect& before)
{
    if (hasWindowManager(m_window)) {
        // Asking again for what the manager has done already changes nothing, and reports nothing to wait for.
        const WindowSystemState real = readWindowSystemState(m_window);
        if (real.maximized != maximized || before.isValid()) {
            m_maximizeAsked = MaximizeAsked{maximized, before.isValid() ? before : real.clientRect,
                                            g_clock.realMillis() + maximizeTimeoutMillis};
        }
        askWindowManagerToMaximize(m_window, maximized);
    } else if (maximized) {
        place(Rect(Point(), getDisplaySize()));
    }
}

void SDLWindow::endMaximizedForPlacement()
{
    // A hidden window only changes the place that it leaves when it is shown maximized, and a fullscreen one when
    // it leaves fullscreen.
    if (!m_maximized || m_hidden)
        return;
    m_maximized = false;
    if (!m_windowedRect)
        askMaximized(false);
}

void SDLWindow::swapBuffers()
{
    if (isUsable())
        SDL_GL_SwapWindow(m_window);
}

void SDLWindow::readDisplaySize()
{
    // SDL reads the monitors only when it starts.
    if (const std::optional<Size> size = m_window ? readPrimaryMonitorSize(m_window) : std::nullopt) {
        m_displaySize = *size;
        return;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) == 0)
        m_displaySize = Size(bounds.w, bounds.h);
}

void SDLWindow::followScreen()
{
    const Size before = getDisplaySize();
    readDisplaySize();
    // A window manager fits the windows that cover the screen to its new size.
    if (getDisplaySize() == before || hasWindowManager(m_window))
        return;
    const Rect screen(Point(), getDisplaySize());
    if (m_windowedRect) {
        // Also while hidden: it is not placed again when it is shown, as a maximized one is.
        placeUnmanaged(m_window, screen);
        if (m_hidden) {
            m_position = screen.topLeft();
            updateSize(screen.size(), false);
        }
    } else if (m_maximized && !m_hidden) {
        place(screen);
    }
    m_stateMayHaveChanged = true;
}

void SDLWindow::readState(bool forceResize)
{
    // While the window is not mapped, X reports the corner of the frame that it had, and a size that may be older
    // than what a script has asked for since.
    if (m_hidden) {
        m_minimized = false;
        return;
    }
    if (!hasWindowManager(m_window))
        forgetEndedManagersFrame(m_window);
    const WindowSystemState real = readWindowSystemState(m_window);
    m_minimized = !real.shown && real.minimized;
    // A window on its way to be shown has no place yet. A minimized one has the place that the X server gives it,
    // which a manager may change meanwhile, as when it makes it fullscreen, and the manager's maximized state.
    if (!real.shown && !real.minimized)
        return;

    m_position = real.clientRect.topLeft();
    const bool appeared = !m_visible.exchange(real.shown) && real.shown;
    const bool wasMaximized = m_maximized;
    followMaximizedState(real);
    keepPlaceAsked(real);
    // Until a window manager has maximized the window as asked, it has the size from before, which it does not
    // take again; the manager reports the size that it gives.
    if (!m_maximizeAsked || !m_maximizeAsked->maximized)
        updateSize(real.clientRect.size(), forceResize || appeared || wasMaximized != m_maximized);
    applyMinimumSize();
}

void SDLWindow::followMaximizedState(const WindowSystemState& real)
{
    // What a window manager does to the maximized state of a fullscreen window is undone when it leaves, and what
    // it was asked for is asked again then.
    if (m_windowedRect) {
        m_maximizeAsked.reset();
        return;
    }
    if (!hasWindowManager(m_window)) {
        // Another client may have moved it away.
        if (real.clientRect != Rect(Point(), getDisplaySize()))
            m_maximized = false;
        return;
    }
    if (m_maximizeAsked) {
        // The manager may move the window by its frame on the way.
        const bool done =
            real.maximized == m_maximizeAsked->maximized && real.clientRect.size() != m_maximizeAsked->before.size();
        if (!done && g_clock.realMillis() < m_maximizeAsked->until)
            return;
        m_maximizeAsked.reset();
    }
    m_maximized = real.maximized;
}

void SDLWindow::keepPlaceAsked(const WindowSystemState& real)
{
    if (!m_placeAsked || m_maximizeAsked || m_windowedRect || !hasFrame(m_window))
        return;
    const int64_t now = g_clock.realMillis();
    const bool watchEnded = m_placeAsked->watchedUntil != 0 && now >= m_placeAsked->watchedUntil;
    if (real.clientRect.topLeft() == m_placeAsked->position) {
        if (watchEnded)
            m_placeAsked.reset();
        else if (m_placeAsked->watchedUntil == 0)
            m_placeAsked->watchedUntil = now + placeWatchMillis;
        return;
    }
    // Once the window has been there, only SDL's late move is undone: it puts the frame's corner where the frame that
    // SDL knew then would have put the client area on the place (a frame of none puts the corner on the place), and
    // the manager frames the window anew around that corner. Any other place is somebody's own move, such as the
    // user's drag.
    const bool seen = m_placeAsked->watchedUntil != 0;
    const Point offset = frameOffset(m_window);
    const Point byOldFrame = m_placeAsked->position - m_placeAsked->placedBy + offset;
    const Point frameCornerThere = m_placeAsked->position + offset;
    const Point landed = real.clientRect.topLeft();
    if (watchEnded || (seen && landed != byOldFrame && landed != frameCornerThere) || m_placeAsked->triesLeft-- == 0) {
        m_placeAsked.reset();
        return;
    }
    // SDL places the frame by what it took the frame to be.
    moveClientArea(m_window, m_placeAsked->position);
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
        applyFullscreen();
        readState();
    });
}

void SDLWindow::applyFullscreen()
{
    // What the window was when fullscreen was asked for: a manager may move a window that it minimizes meanwhile.
    const Rect windowedNow =
        std::exchange(m_deferredWindowedRect, std::nullopt).value_or(Rect(getPosition(), getSize()));
    // A hidden window goes fullscreen when it is shown, but leaves at once, so that it is found in its place.
    if (m_fullscreen == m_windowedRect.has_value() || (m_fullscreen && m_hidden))
        return;
    // SDL asks the manager only for a mapped window, and a minimized one is not.
    const bool minimized = !m_hidden && readWindowSystemState(m_window).minimized;
    // SDL ends fullscreen when it learns that the window was minimized, and asks for it again when it learns of the
    // restore: asked before it has learnt what the window system says now, it would undo the change afterwards.
    if (!m_hidden && minimized != ((SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0)) {
        m_deferredWindowedRect = windowedNow;
        return;
    }
    if (m_windowedRect) {
        SDL_SetWindowFullscreen(m_window, 0);
        if (minimized)
            askWindowManagerForFullscreen(m_window, false);
        const Rect windowed = *std::exchange(m_windowedRect, std::nullopt);
        if (m_hidden) {
            m_position = windowed.topLeft();
            updateSize(windowed.size(), false);
            place(windowed);
        } else if (m_maximized) {
            // On the way the manager may give the window its normal place.
            askMaximized(true, Rect(getUnmaximizedPos(), getUnmaximizedSize()));
        } else {
            // A manager may give the window back the maximized state that it had under fullscreen.
            askMaximized(false);
            const Point placedBy = sdlFrameOffset(m_window);
            place(windowed);
            if (hasWindowManager(m_window))
                m_placeAsked = PlaceAsked{windowed.topLeft(), placedBy, placeTries};
            // A minimized window tells nothing of its place until it is shown again, there; meanwhile the place
            // of fullscreen must not pass for its normal one.
            if (minimized) {
                m_position = windowed.topLeft();
                updateSize(windowed.size(), false);
            }
        }
        return;
    }

    // The maximized flag stays as it is until the window leaves fullscreen, since a window manager takes the
    // window out of its maximized state on the way in; what it was asked for before is asked again then.
    m_windowedRect = windowedNow;
    m_maximizeAsked.reset();
    // SDL leaves the change of size to a window manager, and there may be none.
    if (!hasFrame(m_window))
        place(Rect(Point(), getDisplaySize()));
    SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (minimized)
        askWindowManagerForFullscreen(m_window, true);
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
    // The transfer ends before the caller stops waiting, so that what comes of it reaches the caller.
    const auto deadline = std::chrono::steady_clock::now() + clipboardTimeout - clipboardTimeoutMargin;
    if (isMainThread())
        return readClipboard(deadline);

    const auto answer = std::make_shared<std::promise<std::string>>();
    auto text = answer->get_future();
    g_mainThreadDispatcher.addEvent([this, answer, deadline] { answer->set_value(readClipboard(deadline)); });
    return text.wait_for(clipboardTimeout) == std::future_status::ready ? text.get() : "";
}

std::string SDLWindow::readClipboard(std::chrono::steady_clock::time_point deadline) const
{
    if (!isUsable())
        return "";
    std::optional<std::string> utf8;
    try {
        utf8 = readOtherClientsClipboard(m_window, deadline);
    } catch (const std::exception& error) {
        g_logger.warning("Clipboard text ignored: {}", error.what());
        return "";
    }
    if (!utf8) {
        const stdext::unique_handle<char, SDL_free> own(SDL_GetClipboardText());
        utf8 = own ? own.get() : "";
    }
    // Another program put it there, and may have put anything.
    std::optional<std::string> text = stdext::try_utf8_to_latin1(*utf8);
    if (!text)
        g_logger.warning("Clipboard text ignored: it is not valid UTF-8");
    return std::move(text).value_or("");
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
