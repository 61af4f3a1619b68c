#include "framework/window/sdl/screen.h"

#include "framework/util/handle.h"
#include "framework/window/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>

#include <vector>

namespace {

/// The first number of the extension's events; none without the extension.
std::optional<int> randrEventBase(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase))
        return std::nullopt;
    return eventBase;
}

/// What an output shows: the size of its CRTC, turned as the output is; none while it shows nothing.
std::optional<Size> shownSize(Display* display, XRRScreenResources& resources, RROutput output)
{
    const stdext::unique_handle<XRROutputInfo, XRRFreeOutputInfo> info(XRRGetOutputInfo(display, &resources, output));
    if (!info || info->connection != RR_Connected || info->crtc == None)
        return std::nullopt;
    const stdext::unique_handle<XRRCrtcInfo, XRRFreeCrtcInfo> crtc(XRRGetCrtcInfo(display, &resources, info->crtc));
    if (!crtc || crtc->mode == None || crtc->width == 0 || crtc->height == 0)
        return std::nullopt;
    return Size(static_cast<int>(crtc->width), static_cast<int>(crtc->height));
}

} // namespace

void watchScreen(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display || !randrEventBase(display))
        return;
    // The mask replaces the one that SDL chose for its own connection, which asks for the changes of outputs.
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(display);
}

bool isScreenChange(SDL_Window* window, const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = findX11Window(window).display;
    const std::optional<int> eventBase = display ? randrEventBase(display) : std::nullopt;
    if (!eventBase)
        return false;
    XEvent event = message.msg.x11.event;
    if (event.type == *eventBase + RRScreenChangeNotify) {
        // For Xlib's own idea of the screen, which SDL asks too.
        XRRUpdateConfiguration(&event);
        return true;
    }
    return event.type == *eventBase + RRNotify;
}

std::optional<Size> readPrimaryMonitorSize(SDL_Window* window)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return std::nullopt;
    const Window root = DefaultRootWindow(display);
    if (randrEventBase(display)) {
        const stdext::unique_handle<XRRScreenResources, XRRFreeScreenResources> resources(
            XRRGetScreenResourcesCurrent(display, root));
        if (resources) {
            // As SDL counts the monitors: the primary one first, then the others in the server's order.
            std::vector<RROutput> outputs{XRRGetOutputPrimary(display, root)};
            outputs.insert(outputs.end(), resources->outputs, resources->outputs + resources->noutput);
            for (const RROutput output : outputs) {
                if (output == None)
                    continue;
                if (const std::optional<Size> size = shownSize(display, *resources, output))
                    return size;
            }
        }
    }
    // A server without monitors of its own has the screen.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes))
        return std::nullopt;
    return Size(attributes.width, attributes.height);
}

void placeUnmanaged(SDL_Window* window, const Rect& clientRect)
{
    const auto [display, id] = findX11Window(window);
    if (!display)
        return;
    XMoveResizeWindow(display, id, clientRect.x(), clientRect.y(), static_cast<unsigned>(clientRect.width()),
                      static_cast<unsigned>(clientRect.height()));
    XFlush(display);
}
