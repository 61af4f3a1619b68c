#include "framework/window/sdl/x11_window.h"

#include <SDL_syswm.h>

X11Window findX11Window(SDL_Window* window)
{
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return {};
    return {system.info.x11.display, system.info.x11.window};
}
