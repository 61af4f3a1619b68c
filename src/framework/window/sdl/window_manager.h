#pragma once

struct SDL_Window;

// What SDL does not tell of the window manager. Main thread only.

/// Whether a window manager runs, which then decides where the window goes and how large it is. Without one, a
/// window has no frame and nobody maximizes it, so the window does that itself.
bool hasWindowManager(SDL_Window* window);

/// Whether the window manager has the window maximized now. SDL counts a window as maximized as soon as it asks.
bool isMaximizedByWindowManager(SDL_Window* window);
