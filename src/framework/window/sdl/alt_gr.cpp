#include "framework/window/sdl/alt_gr.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

bool isRightAltAltGr(SDL_Window* window)
{
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return false;

    Display* display = system.info.x11.display;
    const KeyCode key = XKeysymToKeycode(display, XK_Alt_R);
    if (key == 0)
        return true;

    // Several layouts may be loaded, and the key be Alt in another one only.
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    KeySym symbol = NoSymbol;
    unsigned consumedModifiers = 0;
    XkbLookupKeySym(display, key, XkbBuildCoreState(0, state.group), &consumedModifiers, &symbol);
    return symbol != XK_Alt_R;
}
