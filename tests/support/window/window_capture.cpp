/*
 * Copies what a mapped window shows from the X server into an Image, pixel by pixel, over a
 * connection opened for this one call.
 */
#include "framework/graphics/image/image.h"
#include "framework/util/handle.h"
#include "framework/util/scope_exit.h"
#include "support/window/virtual_display.h"

// Last, and in a file of its own, because its macros take many common names.
#include <X11/Xutil.h>

std::shared_ptr<Image> VirtualDisplay::capture(const std::string& window) const
{
    // The null name makes Xlib read DISPLAY, which names this object's server while it lives.
    const stdext::unique_handle<Display, XCloseDisplay> display(XOpenDisplay(nullptr));
    const Window id = std::stoul(window);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), id, &attributes);
    XImage* shown = XGetImage(display.get(), id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    const stdext::scope_exit release([shown] { XDestroyImage(shown); });

    auto image = std::make_shared<Image>(Size(shown->width, shown->height));
    for (int y = 0; y < shown->height; ++y) {
        for (int x = 0; x < shown->width; ++x) {
            // Red is taken from bits 16 to 23, and each store keeps only the low byte: 0x336699
            // becomes 51, 102, 153.
            const unsigned long colour = XGetPixel(shown, x, y);
            uint8_t* pixel = image->getPixel(x, y);
            pixel[0] = colour >> 16;
            pixel[1] = colour >> 8;
            pixel[2] = colour;
            pixel[3] = 255;
        }
    }
    return image;
}
