#pragma once

#include "framework/util/rect.h"

struct SDL_SysWMmsg;
struct SDL_Window;

// What SDL does not tell of the window manager. Main thread only.

/// Whether a window manager runs, which then decides where the window goes and how large it is. Without one, a
/// window has no frame and nobody maximizes it, so the window does that itself.
bool hasWindowManager(SDL_Window* window);

/// The window as the X server and the window manager have it at this moment. SDL's own idea of it follows what
/// the program asked for, before anybody has done it.
struct WindowSystemState {
    /// Viewable: mapped, and not minimized.
    bool shown = false;
    /// In the manager's icon state; such a window is not mapped.
    bool minimized = false;
    /// The manager's state says maximized, both ways.
    bool maximized = false;
    /// The client area in screen coordinates.
    Rect clientRect;
};
WindowSystemState readWindowSystemState(SDL_Window* window);

/// Asks the window manager to maximize a mapped window, or to end that. SDL asks only when its own flag, which it
/// sets before the manager acts, says otherwise.
void askWindowManagerToMaximize(SDL_Window* window, bool maximized);
/// As `askWindowManagerToMaximize`, for fullscreen; for a minimized window, of which SDL does not ask it.
void askWindowManagerForFullscreen(SDL_Window* window, bool fullscreen);
/// Asks the manager to put the client area's corner there, by the frame that it has now.
void moveClientArea(SDL_Window* window, const Point& position);
/// How far the client area lies from the frame's corner: the left and top of the manager's frame; none unknown.
Point frameOffset(SDL_Window* window);
/// Gives the window no frame where a window manager that has ended left the extents of its frame, by which SDL
/// would go on placing the window. Only while no window manager runs.
void forgetEndedManagersFrame(SDL_Window* window);
/// Brings a minimized window back, which the manager does when the client maps it again.
void unminimize(SDL_Window* window);
/// Takes a minimized window from the window manager, as hiding a mapped one does. SDL counts a minimized window
/// as hidden already, and would leave it minimized, to come back where its icon was.
void withdrawMinimized(SDL_Window* window);

/// A window manager destroys the frame of a window that it gives up, and SDL may still ask about the frame: an error
/// on a window that another client destroyed is no reason to end the program, as Xlib would. Every other error goes
/// to the handler that was there before. Once, after SDL has opened the display.
void tolerateVanishedWindows();

/// Whether an X event that SDL passes on may have changed the window's place, size, mapping or manager's state.
bool mayChangeWindowState(SDL_Window* window, const SDL_SysWMmsg& message);
