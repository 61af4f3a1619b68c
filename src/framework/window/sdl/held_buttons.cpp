#include "framework/window/sdl/held_buttons.h"

#include "framework/window/sdl/x11_window.h"

#include <SDL_mouse.h>

namespace {

/// X numbers the extra buttons after the four directions of the wheel.
unsigned xButtonOf(int sdlButton)
{
    return sdlButton <= SDL_BUTTON_RIGHT ? sdlButton : sdlButton + 8 - SDL_BUTTON_X1;
}

} // namespace

void releaseButtonsHeldBySdl(SDL_Window* window)
{
    const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
    const X11Window x11 = findX11Window(window);
    Display* display = x11.display;
    if (held == 0 || !display)
        return;

    for (int button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
        if ((held & SDL_BUTTON(button)) == 0)
            continue;
        XEvent release{};
        release.xbutton.type = ButtonRelease;
        release.xbutton.send_event = True;
        release.xbutton.display = display;
        release.xbutton.window = x11.id;
        release.xbutton.root = DefaultRootWindow(display);
        release.xbutton.time = CurrentTime;
        release.xbutton.button = xButtonOf(button);
        release.xbutton.same_screen = True;
        // Into the queue that SDL reads next, so that no press that the server sent can come before it.
        XPutBackEvent(display, &release);
    }
}
