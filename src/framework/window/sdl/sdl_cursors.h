#pragma once

#include "framework/graphics/image/image.h"
#include "framework/util/handle.h"

#include <SDL_mouse.h>

#include <array>
#include <deque>
#include <mutex>

/// The cursors of the SDL window and the one that is shown. `add` may be called from any thread, the rest
/// from the main thread only: that is why a cursor's system objects are made when it is first shown.
class SDLCursors {
public:
    /// The new cursor's id, or -1 after logging.
    int add(const ImagePtr& image, Point hotSpot);

    /// An id that `add` never gave changes nothing.
    void show(int id);
    void showSystem(std::string_view name);
    /// Goes back to the arrow.
    void restore();
    void animate();
    void clear();

private:
    using CursorHandle = stdext::unique_handle<SDL_Cursor, SDL_FreeCursor>;

    struct Cursor {
        std::vector<Image::Frame> frames;
        Point hotSpot;
        std::vector<CursorHandle> handles; ///< One for each frame, or none yet.

        bool createHandles();
    };

    Cursor* find(int id);
    void set(SDL_Cursor* handle, const Cursor* cursor);

    std::mutex m_cursorsMutex;
    /// A deque, so that `add` never moves the cursor that is shown.
    std::deque<Cursor> m_cursors;
    std::array<CursorHandle, SDL_NUM_SYSTEM_CURSORS> m_systemCursors;

    bool m_changed = false; ///< Something other than the default arrow is set.
    const Cursor* m_current = nullptr;
    size_t m_frame = 0;
    int64_t m_frameStart = 0;
};
