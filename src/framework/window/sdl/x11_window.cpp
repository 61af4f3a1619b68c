#include "framework/window/sdl/x11_window.h"

#include <SDL_syswm.h>

// Xlib's own view of a connection, for the range of resource ids that it hands out. Last, since it defines macros
// that the standard headers use as names.
#include <X11/Xlibint.h>

X11Window findX11Window(SDL_Window* window)
{
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return {};
    return {system.info.x11.display, system.info.x11.window};
}

bool madeByThisConnection(Display* display, XID id)
{
    const auto* connection = reinterpret_cast<const _XDisplay*>(display);
    return (id & ~connection->resource_mask) == connection->resource_base;
}
