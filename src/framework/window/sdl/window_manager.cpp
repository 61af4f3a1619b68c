#include "framework/window/sdl/window_manager.h"

#include "framework/util/handle.h"
#include "framework/window/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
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
    const int status = XGetWindowProperty(display, window, atom(display, name), 0, limit, False, type, &actualType,
                                          &format, &count, &remaining, &data);
    const stdext::unique_handle<unsigned char, XFree> owned(data);
    if (status != Success || actualType != type || format != 32)
        return std::nullopt;
    // Xlib hands items of 32-bit properties over as longs.
    const std::span items(reinterpret_cast<const unsigned long*>(data), count);
    return std::vector(items.begin(), items.end());
}

/// The ICCCM's icon state, which some managers give without the state hint of the desktop conventions.
constexpr unsigned long iconicState = 3;

void sendStateMessage(Display* display, Window window, bool add, const char* first, const char* second)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(display, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(atom(display, first));
    event.xclient.data.l[2] = second ? static_cast<long>(atom(display, second)) : 0;
    // The source is an application.
    event.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display);
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler otherErrorHandler = nullptr;

/// Whether a request failed on a window that another client, the window manager, has destroyed. A window that this
/// connection made is its own to destroy, so losing one of those is a fault, as is asking about no window at all.
bool isVanishedForeignWindow(Display* display, const XErrorEvent& error)
{
    return error.error_code == BadWindow && error.resourceid != None &&
           !madeByThisConnection(display, error.resourceid);
}

int onXError(Display* display, XErrorEvent* error)
{
    if (isVanishedForeignWindow(display, *error))
        return 0;
    return otherErrorHandler ? otherErrorHandler(display, error) : 0;
}

} // namespace

void tolerateVanishedWindows()
{
    const ErrorHandler previous = XSetErrorHandler(onXError);
    if (previous != onXError)
        otherErrorHandler = previous;
}

bool hasWindowManager(SDL_Window* window)
{
    Display* display = findX11Window(window).display;
    // Other window systems always have a compositor that manages the window.
    if (!display)
        return true;
    // A manager that follows the desktop conventions names a window of its own on the root window.
    const auto check = readProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    if (!check || check->size() != 1)
        return false;
    // A manager that has ended leaves the name behind, and its window is gone with it: one that runs has its window
    // name itself too.
    const auto own = readProperty(display, check->front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    return own && own->size() == 1 && own->front() == check->front();
}

WindowSystemState readWindowSystemState(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return {};

    WindowSystemState state;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, id, &attributes))
        return {};
    state.shown = attributes.map_state == IsViewable;
    Window child = 0;
    Point corner;
    XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &corner.x, &corner.y, &child);
    state.clientRect = Rect(corner, attributes.width, attributes.height);

    const Atom wmState = atom(display, "WM_STATE");
    const auto icccmState = readProperty(display, id, "WM_STATE", wmState, 1);
    const auto netState = readProperty(display, id, "_NET_WM_STATE", XA_ATOM, 64);
    const auto has = [&](const char* name) {
        return netState && std::ranges::find(*netState, atom(display, name)) != netState->end();
    };
    state.minimized =
        has("_NET_WM_STATE_HIDDEN") || (icccmState && !icccmState->empty() && icccmState->front() == iconicState);
    state.maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    return state;
}

void askWindowManagerToMaximize(SDL_Window* window, bool maximized)
{
    const auto [display, id] = findX11Window(window);
    if (display)
        sendStateMessage(display, id, maximized, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void askWindowManagerForFullscreen(SDL_Window* window, bool fullscreen)
{
    const auto [display, id] = findX11Window(window);
    if (display)
        sendStateMessage(display, id, fullscreen, "_NET_WM_STATE_FULLSCREEN", nullptr);
}

Point frameOffset(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return {};
    // Left, right, top and bottom.
    const auto frame = readProperty(display, id, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (!frame || frame->size() != 4)
        return {};
    return {static_cast<int>((*frame)[0]), static_cast<int>((*frame)[2])};
}

void forgetEndedManagersFrame(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return;
    const auto frame = readProperty(display, id, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (!frame || std::ranges::all_of(*frame, [](unsigned long side) { return side == 0; }))
        return;
    // SDL reads the extents again when they change, and keeps the old ones when they go.
    const long none[4] = {};
    XChangeProperty(display, id, atom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(none), 4);
    XFlush(display);
}

void moveClientArea(SDL_Window* window, const Point& position)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return;
    // The request places the frame's corner, which managers take for the window's.
    const Point offset = frameOffset(window);
    XMoveWindow(display, id, position.x - offset.x, position.y - offset.y);
    XFlush(display);
}

void unminimize(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return;
    XMapRaised(display, id);
    XFlush(display);
}

void withdrawMinimized(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return;
    XWithdrawWindow(display, id, DefaultScreen(display));
    XFlush(display);
}

bool mayChangeWindowState(SDL_Window* window, const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& event = message.msg.x11.event;
    const auto [display, id] = findX11Window(window);
    if (!display || event.xany.window != id)
        return false;
    switch (event.type) {
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify: return true;
    case PropertyNotify:
        // A new frame moves the client area.
        return event.xproperty.atom == atom(display, "_NET_WM_STATE") ||
               event.xproperty.atom == atom(display, "WM_STATE") ||
               event.xproperty.atom == atom(display, "_NET_FRAME_EXTENTS");
    default: return false;
    }
}
