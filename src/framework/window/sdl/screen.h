#pragma once

#include "framework/util/rect.h"

#include <optional>

struct SDL_SysWMmsg;
struct SDL_Window;

// What SDL does not tell of the screen: it reads the monitors once, when it starts, and a change of the screen's
// size later leaves its display bounds as they were. Main thread only.

/// Asks the X server to tell of changes of the screen and its monitors. Once, after the window is made.
void watchScreen(SDL_Window* window);
/// Whether an X event that SDL passes on tells of such a change.
bool isScreenChange(SDL_Window* window, const SDL_SysWMmsg& message);
/// The size of the primary monitor as the X server has it now (SDL's first display); none on other window systems.
std::optional<Size> readPrimaryMonitorSize(SDL_Window* window);
/// Gives the client area this place also while the window is fullscreen, where SDL changes nothing. Only without a
/// window manager, which would take the request for its frame.
void placeUnmanaged(SDL_Window* window, const Rect& clientRect);
