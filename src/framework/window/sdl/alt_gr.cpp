#include "framework/window/sdl/alt_gr.h"

#include "framework/window/sdl/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

bool isRightAltAltGr(SDL_Window* window)
{
    Display* display = findX11Window(window).display;
    if (!display)
        return false;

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
