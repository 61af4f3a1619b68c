#include "framework/window/platform_window.h"

#include "framework/core/logger.h"
#include "framework/graphics/image/image.h"
#include "framework/util/rect.h"

#include <algorithm>
#include <cmath>

int PlatformWindow::loadMouseCursor(const std::string& file, const Point& hotSpot)
{
    const ImagePtr image = Image::load(file);
    if (!image) {
        g_logger.traceError("unable to load cursor image file {}", file);
        return -1;
    }
    return createMouseCursor(image, hotSpot);
}

void PlatformWindow::setDisplayDensity(float density)
{
    if (std::isfinite(density) && density > 0)
        m_displayDensity = density;
}

void PlatformWindow::resetState()
{
    m_input.reset();
    m_size = initialSize;
    m_minimumSize = initialSize;
    m_position = Point();
    m_unmaximizedSize = unknownSize;
    m_unmaximizedPos = Point();
    m_visible = false;
    m_hidden = true;
    m_focused = false;
    m_fullscreen = false;
    m_maximized = false;
    m_verticalSync = false;
    m_displayDensity = 1.0F;
    m_onClose = {};
    m_onResize = {};
}

void PlatformWindow::updateSize(const Size& size, bool forced)
{
    const Size clamped = size.expandedTo(smallestSize).boundedTo(largestSize);
    const bool changed = m_size.exchange(clamped) != clamped;
    if ((changed || forced) && m_onResize)
        m_onResize(clamped);
}

void PlatformWindow::updateUnmaximizedGeometry()
{
    if (m_maximized || m_fullscreen)
        return;
    m_unmaximizedPos = getPosition();
    m_unmaximizedSize = getSize();
}

void PlatformWindow::processMouseMove(const Point& position)
{
    // The limits are the width and the height themselves, one past the last pixel.
    const Size size = m_size;
    const Point inside(std::clamp(position.x, 0, size.width()), std::clamp(position.y, 0, size.height()));
    m_input.processMouseMove(inside / getDisplayDensity());
}

void PlatformWindow::processMouseRelease(Fw::MouseButton button, const Point& position)
{
    const Size size = m_size;
    const bool inside = Rect(Point(), size).contains(position);
    m_input.processMouseRelease(button, inside ? std::nullopt : std::optional(outsidePoint()));
}

void PlatformWindow::releaseButtonsOutside()
{
    m_input.releaseButtonsAt(outsidePoint());
}

Point PlatformWindow::outsidePoint() const
{
    // Past the far corner, where no widget of the window lies; the edge that the mouse is held at lies in the
    // widgets along it when it is the left or the top one.
    const Size size = m_size;
    return Point(size.width(), size.height()) / getDisplayDensity();
}
