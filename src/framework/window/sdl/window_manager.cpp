#include "framework/window/sdl/window_manager.h"

#include "framework/util/handle.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

struct X11Window {
    Display* display = nullptr;
    Window id = 0;
};

/// No display on other window systems.
X11Window findX11Window(SDL_Window* window)
{
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return {};
    return {system.info.x11.display, system.info.x11.window};
}

/// The values of a property of 32-bit items (atoms, windows), at most `limit` of them; none when it is not set.
std::optional<std::vector<unsigned long>> readProperty(Display* display, Window window, const char* name, Atom type,
                                                       long limit)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, limit, False, type,
                                          &actualType, &format, &count, &remaining, &data);
    const stdext::unique_handle<unsigned char, XFree> owned(data);
    if (status != Success || actualType != type || format != 32)
        return std::nullopt;
    // Xlib hands items of 32-bit properties over as longs.
    const std::span items(reinterpret_cast<const unsigned long*>(data), count);
    return std::vector(items.begin(), items.end());
}

} // namespace

bool hasWindowManager(SDL_Window* window)
{
    Display* display = findX11Window(window).display;
    // Other window systems always have a compositor that manages the window.
    if (!display)
        return true;
    // A manager that follows the desktop conventions names a window of its own on the root window.
    const auto check = readProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    return check && check->size() == 1;
}

bool isMaximizedByWindowManager(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return false;
    const auto state = readProperty(display, id, "_NET_WM_STATE", XA_ATOM, 64);
    if (!state)
        return false;
    const auto has = [&](const char* name) {
        return std::ranges::find(*state, XInternAtom(display, name, False)) != state->end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}
