/*
 * Makes, shows and animates the mouse cursors of the window. `add` checks an image and stores its
 * frames under an id without touching SDL. `show` makes the SDL cursors for that id when they are
 * first needed and hands the first one to `set`, which also resets the animation; `animate` must
 * then be called regularly to step on. `clear` frees SDL's cursors, so it has to run before SDL is
 * shut down.
 */
#include "framework/window/sdl/sdl_cursors.h"

#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/window/sdl/sdl_surface.h"

#include <SDL_events.h>

#include <algorithm>

namespace {

/// An X server answers a cursor that it cannot hold by ending the connection.
constexpr int maxCursorSide = 1024;

/// SDL has neither a help cursor nor an up arrow, so "help" and "uparrow" get the arrow like any unknown name.
constexpr std::pair<std::string_view, SDL_SystemCursor> systemCursorNames[] = {
    {"horizontal", SDL_SYSTEM_CURSOR_SIZEWE},
    {"sizewe", SDL_SYSTEM_CURSOR_SIZEWE},
    {"vertical", SDL_SYSTEM_CURSOR_SIZENS},
    {"sizens", SDL_SYSTEM_CURSOR_SIZENS},
    {"diagonal1", SDL_SYSTEM_CURSOR_SIZENWSE},
    {"sizenwse", SDL_SYSTEM_CURSOR_SIZENWSE},
    {"diagonal2", SDL_SYSTEM_CURSOR_SIZENESW},
    {"sizenesw", SDL_SYSTEM_CURSOR_SIZENESW},
    {"move", SDL_SYSTEM_CURSOR_SIZEALL},
    {"sizeall", SDL_SYSTEM_CURSOR_SIZEALL},
    {"text", SDL_SYSTEM_CURSOR_IBEAM},
    {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},
    {"textselect", SDL_SYSTEM_CURSOR_IBEAM},
    {"hand", SDL_SYSTEM_CURSOR_HAND},
    {"pointer", SDL_SYSTEM_CURSOR_HAND},
    {"link", SDL_SYSTEM_CURSOR_HAND},
    {"linkselect", SDL_SYSTEM_CURSOR_HAND},
    {"cross", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"precision", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"precisionselect", SDL_SYSTEM_CURSOR_CROSSHAIR},
    {"wait", SDL_SYSTEM_CURSOR_WAIT},
    {"hourglass", SDL_SYSTEM_CURSOR_WAIT},
    {"no", SDL_SYSTEM_CURSOR_NO},
    {"forbidden", SDL_SYSTEM_CURSOR_NO},
    {"unavailable", SDL_SYSTEM_CURSOR_NO},
    {"appstarting", SDL_SYSTEM_CURSOR_WAITARROW},
};

SDL_SystemCursor systemCursorOf(std::string_view name)
{
    // The comparison is exact, so "Hand" with a capital finds nothing and gets the arrow.
    for (const auto& [knownName, cursor] : systemCursorNames) {
        if (knownName == name)
            return cursor;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

bool canBeCursor(const ImagePtr& image)
{
    return image && !image->getSize().isEmpty() && std::max(image->getWidth(), image->getHeight()) <= maxCursorSide;
}

} // namespace

bool SDLCursors::Cursor::createHandles()
{
    // The number of handles made so far is the index of the next frame, so a complete set is left
    // as it is.
    while (handles.size() < frames.size()) {
        Image& image = *frames[handles.size()].image;
        // SDL refuses a hot spot outside the image, so it is moved to the nearest pixel: x = 40 in
        // an image 32 wide becomes 31.
        CursorHandle handle(SDL_CreateColorCursor(borrowAsSurface(image).get(),
                                                  std::clamp(hotSpot.x, 0, image.getWidth() - 1),
                                                  std::clamp(hotSpot.y, 0, image.getHeight() - 1)));
        if (!handle) {
            g_logger.error("Failed to create colored cursor");
            // `animate` indexes the handles by frame, so part of a set must not stay; the next
            // `show` starts again from the first frame.
            handles.clear();
            return false;
        }
        handles.push_back(std::move(handle));
    }
    return true;
}

int SDLCursors::add(const ImagePtr& image, Point hotSpot)
{
    // A still or null image becomes a single frame without delay, and `canBeCursor` then refuses
    // the null one.
    auto frames = image && image->isAnimated() ? image->getFrames() : std::vector<Image::Frame>{{image, 0}};
    for (const Image::Frame& frame : frames) {
        if (!canBeCursor(frame.image)) {
            g_logger.error("Failed to create colored cursor");
            return -1;
        }
        if (frame.image->getBytesPerPixel() != 4) {
            g_logger.error("The cursor image must have 4 channels");
            return -1;
        }
    }

    const std::lock_guard lock(m_cursorsMutex);
    m_cursors.push_back({std::move(frames), hotSpot});
    return static_cast<int>(m_cursors.size()) - 1;
}

void SDLCursors::show(int id)
{
    Cursor* cursor = find(id);
    if (cursor && cursor->createHandles())
        set(cursor->handles.front().get(), cursor);
}

void SDLCursors::showSystem(std::string_view name)
{
    const SDL_SystemCursor kind = systemCursorOf(name);
    CursorHandle& handle = m_systemCursors[kind];
    if (!handle)
        handle.reset(SDL_CreateSystemCursor(kind));
    if (handle)
        set(handle.get(), nullptr);
}

void SDLCursors::restore()
{
    if (!m_changed)
        return;
    set(SDL_GetDefaultCursor(), nullptr);
    // Cleared after `set`, which has just raised it.
    m_changed = false;
}

void SDLCursors::animate()
{
    if (!m_current || m_current->frames.size() < 2 ||
        g_clock.millis() - m_frameStart < m_current->frames[m_frame].delay)
        return;
    // Timed from now, one frame a call: with a delay of 100 ms and a call after 350 ms, the next
    // frame is shown and none is skipped.
    m_frameStart = g_clock.millis();
    m_frame = (m_frame + 1) % m_current->frames.size();
    SDL_SetCursor(m_current->handles[m_frame].get());
}

void SDLCursors::clear()
{
    // The arrow comes first, so that `m_current` does not point to a cursor that is freed below.
    restore();
    m_systemCursors = {};
    const std::lock_guard lock(m_cursorsMutex);
    m_cursors.clear();
}

SDLCursors::Cursor* SDLCursors::find(int id)
{
    const std::lock_guard lock(m_cursorsMutex);
    // The pointer stays good after the lock is released, since adding at the end of a deque moves
    // no element; only `clear` ends it.
    return id >= 0 && id < std::ssize(m_cursors) ? &m_cursors[id] : nullptr;
}

void SDLCursors::set(SDL_Cursor* handle, const Cursor* cursor)
{
    m_changed = true;
    // Null for a system cursor and the arrow, which keeps `animate` from replacing them.
    m_current = cursor;
    m_frame = 0;
    m_frameStart = g_clock.millis();
    SDL_SetCursor(handle);
    SDL_ShowCursor(SDL_ENABLE);
}
