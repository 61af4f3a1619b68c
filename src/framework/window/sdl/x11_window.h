#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

/// The X connection and window under an SDL window.
struct X11Window {
    Display* display = nullptr;
    Window id = 0;
};

/// No display on other window systems.
X11Window findX11Window(SDL_Window* window);

/// A client tells apart its own resources by the base that the server gave its connection.
bool madeByThisConnection(Display* display, XID id);
